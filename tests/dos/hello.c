/* The smallest C program: its arguments and an exit code through the C library. */
#include <stdio.h>

int main(int argc, char **argv)
{
    int i;
    printf("hello from C:");
    for (i = 1; i < argc; ++i) printf(" %s", argv[i]);
    printf("\n");
    return 7;
}
