/* The clock: time() through the C library, and DOS's own date and time (2Ah, 2Ch). */
#include <stdio.h>
#include <time.h>
#include <dos.h>

int int86 __P((int, union REGS *, union REGS *));

int main()
{
    static char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    union REGS r;
    long t = time((long *)0);
    struct tm *tm = gmtime(&t);

    printf("time: %ld\n", t);
    printf("gmtime: %04d-%02d-%02d %02d:%02d:%02d\n", tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday,
           tm->tm_hour, tm->tm_min, tm->tm_sec);
    r.h.ah = 0x2A;
    int86(0x21, &r, &r);
    printf("date: %u-%02u-%02u %s\n", r.x.cx, r.h.dh, r.h.dl, days[r.h.al % 7]);
    r.h.ah = 0x2C;
    int86(0x21, &r, &r);
    printf("clock: %02u:%02u:%02u.%02u\n", r.h.ch, r.h.cl, r.h.dh, r.h.dl);
    r.h.ah = 0x2B; r.x.cx = 1999; r.h.dh = 2; r.h.dl = 30;
    int86(0x21, &r, &r);
    printf("set 1999-02-30: %02x\n", r.h.al);
    r.h.ah = 0x2B; r.x.cx = 2000; r.h.dh = 2; r.h.dl = 29;
    int86(0x21, &r, &r);
    printf("set 2000-02-29: %02x\n", r.h.al);
    r.h.ah = 0x2D; r.h.ch = 24; r.h.cl = 0; r.x.dx = 0;
    int86(0x21, &r, &r);
    printf("set 24:00: %02x\n", r.h.al);
    return 0;
}
