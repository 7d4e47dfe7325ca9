/* Standard input as `PROGRAM < FILE` gives it: handle 0 is a file to 4400h (so a
 * C library's isatty says no), opened to read, while 1 and 2 stay the console;
 * 0Ah takes a line of it and leaves the LF after its CR to the next read.
 * A read of no bytes returns at once, from the keyboard too. */
#include <stdio.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;

/* AX (or minus the error) of a function with AX, BX, CX, DX (DS this program's). */
int call(ax, bx, cx, dx)
unsigned ax, bx, cx, dx;
{
    r.x.ax = ax; r.x.bx = bx; r.x.cx = cx; r.x.dx = dx;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? -(int)r.x.ax : (int)r.x.ax;
}

int main()
{
    static unsigned char line[8], rest[40];
    int h, n, e;

    printf("4400h:");
    for (h = 0; h < 3; ++h) { call(0x4400, h, 0, 0); printf(" %04x", r.x.dx); }
    e = call(0x4401, 0, 0, 0);
    printf("\n4401h handle 0: %d, ", r.x.cflag ? e : 0);
    printf("write to handle 0: %d\n", call(0x4000, 0, 0, (unsigned)rest));
    printf("3Fh of no bytes: %d\n", call(0x3F00, 0, 0, (unsigned)rest));
    line[0] = 4;
    call(0x0A00, 0, 0, (unsigned)line);
    printf(" <- 0Ah echoed it: %u [%.*s] %02x\n", line[1], line[1], line + 2, line[2 + line[1]]);
    n = call(0x3F00, 0, sizeof rest, (unsigned)rest);
    printf("3Fh: %d, first %02x\n", n, rest[0]);
    return 0;
}
