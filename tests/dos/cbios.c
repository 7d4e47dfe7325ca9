/* What a start-up code or a text program asks the BIOS and looks up in its
 * data area: the equipment word and memory size, the video state as int 10h
 * gives it and as 0040h keeps it, the key buffer, int 15h probes and 4Dh. */
#include <stdio.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;

void call(n, ax, bx, cx, dx)
int n;
unsigned ax, bx, cx, dx;
{
    r.x.ax = ax; r.x.bx = bx; r.x.cx = cx; r.x.dx = dx;
    s.ds = s.es = __get_ds();
    int86x(n, &r, &r, &s);
}

unsigned bda_byte(off)
unsigned off;
{
    unsigned v;
    __set_es(0x40);
    v = __peek_es(off) & 0xFF;
    __set_es(__get_ds());
    return v;
}

unsigned bda_word(off)
unsigned off;
{
    unsigned v;
    __set_es(0x40);
    v = __deek_es(off);
    __set_es(__get_ds());
    return v;
}

void video_fields()
{
    printf("0040: mode %02x, columns %u, page bytes %04x, start %04x, page %u, crtc %04x, rows %u, height %u\n",
           bda_byte(0x49), bda_word(0x4A), bda_word(0x4C), bda_word(0x4E), bda_byte(0x62), bda_word(0x63),
           bda_byte(0x84) + 1, bda_word(0x85));
    printf("0040:0050 cursors %04x %04x, shape %04x\n", bda_word(0x50), bda_word(0x52), bda_word(0x60));
}

int main()
{
    call(0x11, 0, 0, 0, 0);
    printf("int 11h: %04x, 0040:0010 %04x\n", r.x.ax, bda_word(0x10));
    call(0x12, 0, 0, 0, 0);
    printf("int 12h: %u KiB, 0040:0013 %u\n", r.x.ax, bda_word(0x13));
    printf("0040:0075 fixed disks: %u\n", bda_byte(0x75));

    call(0x10, 0x0F00, 0, 0, 0);
    printf("10h 0Fh: mode %02x, %u columns, page %u\n", r.h.al, r.h.ah, r.h.bh);
    video_fields();
    call(0x10, 0x0200, 0x0100, 0, 0x0507);
    call(0x10, 0x0100, 0, 0x2000, 0);
    call(0x10, 0x0300, 0x0100, 0, 0);
    printf("10h 03h page 1: %04x, shape %04x\n", r.x.dx, r.x.cx);
    video_fields();
    call(0x10, 0x1200, 0xFF10, 0x1234, 0);
    printf("10h 12h BL=10h: BX %04x CX %04x\n", r.x.bx, r.x.cx);
    call(0x10, 0x1A00, 0, 0, 0);
    printf("10h 1Ah: AL %02x BX %04x\n", r.h.al, r.x.bx);
    call(0x10, 0x0003, 0, 0, 0);
    video_fields();
    call(0x10, 0x0007, 0, 0, 0);
    call(0x10, 0x0E41, 0, 0, 0);
    call(0x10, 0x0300, 0, 0, 0);
    printf("10h 0Eh: cursor %04x, 0040:0050 %04x\n", r.x.dx, bda_word(0x50));

    call(0x16, 0x0500, 0, 0x1E61, 0);
    printf("16h 05h: %u", r.h.al);
    call(0x16, 0x0100, 0, 0, 0);
    printf(", 01h: %04x", r.x.ax);
    call(0x16, 0x0000, 0, 0, 0);
    printf(", 00h: %04x\n", r.x.ax);
    for (r.h.al = 0; r.h.al == 0;) call(0x16, 0x0500, 0, 0x3062, 0);
    call(0x16, 0x0100, 0, 0, 0);
    printf("16h 05h until full: %04x", r.x.ax);
    for (r.x.cflag = 0; !r.x.cflag;) {
        call(0x16, 0x0100, 0, 0, 0);
        if (r.x.flags & 0x40) break;
        call(0x16, 0x0000, 0, 0, 0);
    }
    printf(", then emptied\n");

    call(0x15, 0xC000, 0, 0, 0);
    printf("15h C0h: CF %d AH %02x\n", r.x.cflag != 0, r.h.ah);
    call(0x15, 0x8800, 0, 0, 0);
    printf("15h 88h: CF %d AH %02x\n", r.x.cflag != 0, r.h.ah);
    call(0x21, 0x4D00, 0, 0, 0);
    printf("21h 4Dh: %04x CF %d\n", r.x.ax, r.x.cflag != 0);
    return 0;
}
