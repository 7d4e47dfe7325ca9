/* What a C runtime asks DOS besides reading and writing: device information,
 * duplicated handles, attributes, file dates, the drive, free space, 29h's parse,
 * the PSP, the allocation strategy, Ctrl-Break and the extended error. */
#include <stdio.h>
#include <fcntl.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;

/* AX (or minus the error) of a function with AX, BX, CX, DX (DS and ES this program's). */
int call(ax, bx, cx, dx)
unsigned ax, bx, cx, dx;
{
    r.x.ax = ax; r.x.bx = bx; r.x.cx = cx; r.x.dx = dx;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? -(int)r.x.ax : (int)r.x.ax;
}

/* 29h with leading separators skipped: AL, how far it read, the name it made. */
void parse(text)
char *text;
{
    static char fcb[16];
    int i;
    r.x.ax = 0x2901; r.x.si = (unsigned)text; r.x.di = (unsigned)fcb;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    printf("29h: AL %02x, read %u, [", r.h.al, r.x.si - (unsigned)text);
    for (i = 1; i < 12; ++i) putchar(fcb[i]);
    printf("]\n");
}

int main()
{
    static char fcb[16], name[] = "  c:memo.t*  rest", country[34];
    int fd, dup, e;

    printf("4400h handles 0-2:");
    for (fd = 0; fd < 3; ++fd) { call(0x4400, fd, 0, 0); printf(" %04x", r.x.dx & 0x80); }
    printf("\n");
    fd = open("STAMP.TXT", O_RDWR | O_CREAT | O_TRUNC, 0644);
    call(0x4400, fd, 0, 0);
    printf("4400h a new file: device %d, drive %d\n", (r.x.dx & 0x80) != 0, r.x.dx & 0x3F);
    printf("4400h a closed handle: %d\n", call(0x4400, 19, 0, 0));
    call(0x4406, fd, 0, 0);
    printf("4406h at the end: %02x\n", r.h.al);
    write(fd, "stamped", 7);
    lseek(fd, 0L, 0);
    call(0x4406, fd, 0, 0);
    printf("4406h before the end: %02x\n", r.h.al);
    e = call(0x4409, 3, 0xFFFF, 0xFFFF);
    printf("4409h drive C: %d DX %04x", e >= 0, r.x.dx);
    printf(", drive A: %d\n", call(0x4409, 1, 0, 0));
    e = call(0x440A, 1, 0, 0);
    printf("440Ah handle 1: %d DX %04x", e >= 0, r.x.dx);
    printf(", a closed handle: %d\n", call(0x440A, 19, 0, 0));
    printf("440Eh drive C: %d, drive A: %d\n", call(0x440E, 0, 0, 0) & 0xFF, call(0x440E, 1, 0, 0));
    e = call(0x4408, 3, 0, 0);
    printf("4408h drive C: %d, drive A: %d\n", e, call(0x4408, 1, 0, 0));

    dup = call(0x4500, fd, 0, 0);
    lseek(dup, 3L, 0);
    printf("45h shares the pointer: %u\n", (unsigned)lseek(fd, 0L, 1));
    printf("46h onto handle 9: %d\n", call(0x4600, fd, 9, 0) >= 0);
    close(fd);
    close(dup);
    printf("read through handle 9 after the others closed: %d\n", read(9, name + 20, 0) == 0);
    call(0x5701, 9, (12 << 11) | (34 << 5) | (56 / 2), ((1995 - 1980) << 9) | (6 << 5) | 15);
    call(0x5700, 9, 0, 0);
    printf("5700h: %04u-%02u-%02u %02u:%02u:%02u\n", (r.x.dx >> 9) + 1980, (r.x.dx >> 5) & 15, r.x.dx & 31,
           r.x.cx >> 11, (r.x.cx >> 5) & 63, (r.x.cx & 31) * 2);
    close(9);

    call(0x4300, 0, 0, (unsigned)"STAMP.TXT");
    printf("4300h: %02x\n", r.x.cx);
    printf("4301h read-only: %d\n", call(0x4301, 0, 1, (unsigned)"STAMP.TXT") < 0 ? -1 : 0);
    call(0x4300, 0, 0, (unsigned)"STAMP.TXT");
    printf("4300h: %02x\n", r.x.cx);
    printf("open read-only file to write: %d\n", call(0x3D01, 0, 0, (unsigned)"STAMP.TXT"));
    printf("delete read-only file: %d\n", call(0x4100, 0, 0, (unsigned)"STAMP.TXT"));
    call(0x5900, 0, 0, 0);
    printf("59h: error %d class %d action %d locus %d\n", r.x.ax, r.h.bh, r.h.bl, r.h.ch);
    call(0x4301, 0, 0x20, (unsigned)"STAMP.TXT");
    printf("delete it now: %d\n", call(0x4100, 0, 0, (unsigned)"STAMP.TXT") >= 0);
    printf("attributes of a missing file: %d\n", call(0x4300, 0, 0, (unsigned)"STAMP.TXT"));

    printf("19h: %d\n", call(0x1900, 0, 0, 0) & 0xFF);
    call(0x0E00, 0, 0, 0);
    printf("0Eh drive A: then 19h: %d\n", call(0x1900, 0, 0, 0) & 0xFF);
    e = call(0x3600, 0, 0, 3);
    printf("36h: %d sectors a cluster, %u bytes a sector, some free %d\n", e, r.x.cx, r.x.bx > 0);
    printf("36h drive D: %04x\n", call(0x3600, 0, 0, 4) & 0xFFFF);

    r.x.ax = 0x2901; r.x.si = (unsigned)name; r.x.di = (unsigned)fcb;
    int86x(0x21, &r, &r, &s);
    printf("29h: AL %02x, drive %d, [", r.h.al, fcb[0]);
    for (e = 1; e < 12; ++e) putchar(fcb[e]);
    printf("], rest [%s]\n", (char *)r.x.si);
    name[2] = 'x';
    r.x.ax = 0x2900; r.x.si = (unsigned)name; r.x.di = (unsigned)fcb;
    int86x(0x21, &r, &r, &s);
    printf("29h another drive: AL %02x\n", r.h.al);
    parse("AVERYLONGNAME.TEXT rest");
    parse("\0X.Y");

    printf("62h is the PSP: %d\n", call(0x6200, 0, 0, 0) >= 0 && r.x.bx == __psp);
    call(0x5100, 0, 0, 0);
    printf("51h is the PSP: %d\n", r.x.bx == __psp);
    printf("5800h: %d\n", call(0x5800, 0, 0, 0));
    e = call(0x5801, 2, 0, 0);
    printf("5801h last fit: %d, 5800h: %d\n", e >= 0, call(0x5800, 0, 0, 0));
    printf("5801h 7: %d\n", call(0x5801, 7, 0, 0));
    call(0x5801, 0, 0, 0);
    call(0x3300, 0, 0, 0);
    printf("3300h: %d\n", r.h.dl);
    call(0x3301, 0, 0, 1);
    call(0x3300, 0, 0, 0);
    printf("3301h on, 3300h: %d\n", r.h.dl);
    printf("3Dh invalid access code: %d\n", call(0x3D07, 0, 0, (unsigned)"CSERVICES.C"));
    printf("3Dh no name: %d, drive alone: %d\n", call(0x3D00, 0, 0, (unsigned)""), call(0x3D00, 0, 0, (unsigned)"C:"));
    call(0x3700, 0, 0, 0);
    printf("3700h: AL %02x DL %c\n", r.h.al, r.h.dl);
    e = call(0x3800, 0, 0, (unsigned)country);
    printf("3800h: country %d, date format %d, \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\", %d decimals, case map %d\n", e >= 0 ? r.x.bx : e,
           country[0], country + 2, country + 7, country + 9, country + 11, country + 13, country + 0x16,
           country[0x10], *(unsigned *)(country + 0x14) != 0);
    printf("3800h country 49: %d\n", call(0x3831, 0, 0, (unsigned)country));
    r.x.ax = 0x4300;
    int86x(0x2F, &r, &r, &s);
    printf("2Fh 4300h: AL %02x\n", r.h.al);
    int86x(0x28, &r, &r, &s);
    return 0;
}
