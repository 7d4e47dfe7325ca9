/* The heap: many blocks, freed in another order, grown, and checked intact. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BLOCKS 40

int main()
{
    char *p[BLOCKS];
    int i, j, bad = 0;
    long total = 0;

    for (i = 0; i < BLOCKS; ++i) {
        p[i] = malloc(100 + i * 37);
        if (!p[i]) { printf("malloc %d failed\n", i); return 1; }
        memset(p[i], i, 100 + i * 37);
        total += 100 + i * 37;
    }
    printf("allocated %d blocks, %ld bytes\n", BLOCKS, total);
    for (i = 0; i < BLOCKS; i += 2) free(p[i]);
    for (i = 0; i < BLOCKS; i += 2) {
        p[i] = calloc(50, 2);
        for (j = 0; j < 100; ++j) bad += p[i][j] != 0;
        memset(p[i], i, 100);
    }
    for (i = 1; i < BLOCKS; i += 2) {
        p[i] = realloc(p[i], 2000);
        for (j = 0; j < 100 + i * 37 && j < 2000; ++j) bad += p[i][j] != i;
    }
    for (i = 0; i < BLOCKS; i += 2)
        for (j = 0; j < 100; ++j) bad += p[i][j] != i;
    printf("damaged bytes: %d\n", bad);
    for (i = 0; i < BLOCKS; ++i) free(p[i]);
    p[0] = malloc(30000);
    printf("one large block after freeing: %s\n", p[0] ? "yes" : "no");
    printf("too large a block: %s\n", malloc(65000u) ? "given" : "refused");
    return 0;
}
