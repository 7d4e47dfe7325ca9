/* A filter: standard input to standard output in upper case, then the count of
 * lines and bytes on standard error. Standard input ends as a redirected file does. */
#include <stdio.h>

int main()
{
    int c;
    long bytes = 0, lines = 0;

    while ((c = getchar()) != EOF) {
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        putchar(c);
        ++bytes;
        if (c == '\n') ++lines;
    }
    fprintf(stderr, "%ld lines, %ld bytes\n", lines, bytes);
    return 0;
}
