/* The handles as the PSP's job file table shows them, DOS's own record of them:
 * what opens, duplicates and closes leave there, and a program that changes an
 * entry itself (standard output sent to a file by copying the file's entry). */
#include <stdio.h>
#include <fcntl.h>
#include <dos.h>
#include <bios.h>

int int86 __P((int, union REGS *, union REGS *));

/* The table, at 18h of the PSP, read into jft and written back from it. */
static unsigned char jft[20];
#define get_jft() movedata(__psp, 0x18, __get_ds(), (unsigned)jft, sizeof jft)
#define put_jft() movedata(__get_ds(), (unsigned)jft, __psp, 0x18, sizeof jft)

void table(what)
char *what;
{
    unsigned h;
    get_jft();
    printf("%s:", what);
    for (h = 0; h < 8; ++h) printf(" %02x", jft[h]);
    printf("\n");
}

int main()
{
    static char text[32];
    union REGS r;
    int file, copy, n;
    unsigned out;

    table("start");
    file = open("COPY.TXT", O_RDWR | O_CREAT | O_TRUNC, 0644);
    table("opened");
    r.x.ax = 0x4500; r.x.bx = file;
    int86(0x21, &r, &r);
    copy = r.x.ax;
    table("duplicated");
    close(file);
    table("first closed");

    get_jft();
    out = jft[1];
    jft[1] = jft[copy];
    put_jft();
    write(1, "to the file", 11);
    jft[1] = out;
    put_jft();
    lseek(copy, 0L, 0);
    n = read(copy, text, sizeof text - 1);
    text[n < 0 ? 0 : n] = 0;
    printf("standard output through the copied entry: [%s]\n", text);
    close(copy);
    get_jft();
    jft[7] = 0x42;
    put_jft();
    n = write(7, "x", 1);
    get_jft();
    printf("an entry of no open file: %d, then %02x\n", n, jft[7]);
    table("end");
    return 0;
}
