/* printf's conversions (those the C library has: no %X or %o), through its buffered standard output. */
#include <stdio.h>

int main()
{
    printf("[%d] [%5d] [%-5d] [%05d] [%u]\n", -42, 42, 42, 42, 65535u);
    printf("[%x]\n", 48879);
    printf("[%ld] [%lx]\n", -123456789L, 0x12345678L);
    printf("[%s] [%8s] [%-8s] [%.2s] [%c%c]\n", "dos", "right", "left", "cut", 'o', 'k');
    printf("100%%\n");
    fprintf(stderr, "to stderr\n");
    return 0;
}
