/* What a C start-up code reads of its program segment prefix and its
 * environment, and what DOS put there: the top of memory against the MCB
 * chain as 52h gives it, the handle table, the parent, the FCBs parsed from
 * the first two arguments, and the environment with the program's path. */
#include <stdio.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;

unsigned far_byte(seg, off)
unsigned seg, off;
{
    unsigned v;
    __set_es(seg);
    v = __peek_es(off) & 0xFF;
    __set_es(__get_ds());
    return v;
}

unsigned far_word(seg, off)
unsigned seg, off;
{
    unsigned v;
    __set_es(seg);
    v = __deek_es(off);
    __set_es(__get_ds());
    return v;
}

void fcb(off)
unsigned off;
{
    unsigned i;
    printf("[%u:", far_byte(__psp, off));
    for (i = 1; i < 12; ++i) putchar(far_byte(__psp, off + i));
    printf("]");
}

int main()
{
    unsigned i, env, mcb, owner, n, c;
    printf("PSP: %02x %02x, top %s, parent self %d, DOS call %02x %02x %02x\n", far_byte(__psp, 0),
           far_byte(__psp, 1), far_word(__psp, 2) > __psp ? "above" : "below", far_word(__psp, 0x16) == __psp,
           far_byte(__psp, 0x50), far_byte(__psp, 0x51), far_byte(__psp, 0x52));
    printf("handles (%u at %04x:%04x):", far_word(__psp, 0x32), far_word(__psp, 0x36) == __psp ? 1 : 0,
           far_word(__psp, 0x34));
    for (i = 0; i < 6; ++i) printf(" %02x", far_byte(__psp, 0x18 + i));
    printf("\nFCBs: ");
    fcb(0x5C);
    fcb(0x6C);
    printf("\ntail [");
    for (i = 0; i < far_byte(__psp, 0x80); ++i) putchar(far_byte(__psp, 0x81 + i));
    printf("] ends %02x\n", far_byte(__psp, 0x81 + i));

    env = far_word(__psp, 0x2C);
    printf("environment owned by the program: %d\n", far_word(env - 1, 1) == __psp);
    for (i = 0; far_byte(env, i); ++i) {
        for (; (c = far_byte(env, i)) != 0; ++i) putchar(c);
        putchar('\n');
    }
    printf("strings after it: %u, path ", far_word(env, i + 1));
    for (i += 3; (c = far_byte(env, i)) != 0; ++i) putchar(c);
    putchar('\n');

    r.x.ax = 0x5200;
    int86x(0x21, &r, &r, &s);
    mcb = far_word(s.es, r.x.bx - 2);
    printf("52h: drives %u, LASTDRIVE %c\n", far_byte(s.es, r.x.bx + 0x20), 'A' - 1 + far_byte(s.es, r.x.bx + 0x21));
    for (n = 0; n < 20; ++n) {
        owner = far_word(mcb, 1);
        /* 4Ah (the start-up code's) moves the block's end, never the PSP's word. */
        if (mcb + 1 == __psp)
            printf("the program's block ends at or below the PSP's top: %d\n",
                   mcb + 1 + far_word(mcb, 3) <= far_word(__psp, 2));
        if (far_byte(mcb, 0) == 'Z') break;
        if (far_byte(mcb, 0) != 'M') { printf("chain damaged\n"); return 1; }
        mcb += far_word(mcb, 3) + 1;
    }
    printf("chain ends with Z after %u blocks, at %04x\n", n + 1, mcb + 1 + far_word(mcb, 3));
    return 0;
}
