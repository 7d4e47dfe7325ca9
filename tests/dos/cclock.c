/* The clock: time() through the C library, DOS's own date and time (2Ah, 2Ch),
 * and what setting them (2Bh, 2Dh) changes: DOS's clock, the BIOS's tick count and
 * date, and the stamps of a file written and a folder made after; and what setting
 * the BIOS's tick count (1Ah 01h) does to DOS's time of day. */
#include <stdio.h>
#include <time.h>
#include <dos.h>
#include <fcntl.h>

int int86 __P((int, union REGS *, union REGS *));

void show_date()
{
    static char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    union REGS r;
    r.h.ah = 0x2A;
    int86(0x21, &r, &r);
    printf("date: %u-%02u-%02u %s", r.x.cx, r.h.dh, r.h.dl, days[r.h.al % 7]);
    r.h.ah = 0x2C;
    int86(0x21, &r, &r);
    printf(", clock: %02u:%02u:%02u\n", r.h.ch, r.h.cl, r.h.dh);
}

int main()
{
    static char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char dta[43];
    union REGS r;
    unsigned date;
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
    show_date();
    r.h.ah = 0x2D; r.h.ch = 24; r.h.cl = 0; r.x.dx = 0;
    int86(0x21, &r, &r);
    printf("set 24:00: %02x\n", r.h.al);
    r.h.ah = 0x2D; r.h.ch = 23; r.h.cl = 59; r.h.dh = 59; r.h.dl = 0;
    int86(0x21, &r, &r);
    printf("set 23:59:59: %02x\n", r.h.al);
    r.h.ah = 0x00;
    int86(0x1A, &r, &r);
    printf("1Ah 00h: %s\n", r.x.cx == 0x18 && r.x.dx >= 0x9F && r.x.dx < 0xB0 ? "a second before midnight" : "elsewhere");
    for (r.x.ax = 0x2C00, r.h.dh = 59; r.h.dh == 59; int86(0x21, &r, &r)) r.x.ax = 0x2C00;
    show_date();
    r.h.ah = 0x04;
    int86(0x1A, &r, &r);
    printf("1Ah 04h: %04x-%02x-%02x\n", r.x.cx, r.h.dh, r.h.dl);
    close(open("STAMP.TXT", O_RDWR | O_CREAT | O_TRUNC, 0644));
    r.x.ax = 0x3D00; r.x.dx = (unsigned)"STAMP.TXT";
    int86(0x21, &r, &r);
    r.x.bx = r.x.ax; r.x.ax = 0x5700;
    int86(0x21, &r, &r);
    printf("written then: %u-%02u-%02u %02u:%02u\n", (r.x.dx >> 9) + 1980, (r.x.dx >> 5) & 15, r.x.dx & 31, r.x.cx >> 11,
           (r.x.cx >> 5) & 63);
    r.h.ah = 0x01; r.x.cx = 0x000C; r.x.dx = 0x005A;  /* the first tick after noon */
    int86(0x1A, &r, &r);
    show_date();
    /* A folder keeps the date it was made with, whatever is made in it later. */
    r.h.ah = 0x39; r.x.dx = (unsigned)"MADE";
    int86(0x21, &r, &r);
    close(open("MADE\\INSIDE.TXT", O_RDWR | O_CREAT | O_TRUNC, 0644));
    r.h.ah = 0x1A; r.x.dx = (unsigned)dta;
    int86(0x21, &r, &r);
    r.h.ah = 0x4E; r.x.cx = 0x10; r.x.dx = (unsigned)"MADE";
    int86(0x21, &r, &r);
    date = *(unsigned *)(dta + 0x18);
    printf("folder made then: %u-%02u-%02u\n", (date >> 9) + 1980, (date >> 5) & 15, date & 31);
    return 0;
}
