/* A parent that runs itself as its child with 4B00h, as C's spawn does (the
 * start-up code has already given back the memory the program does not use):
 * the child's tail, FCBs, environment and parent, the handle it inherits, the
 * file it leaves open, the handle it does not inherit, its exit code through 4Dh, and the parent's stack,
 * memory and handle table after it. Then the errors, a child that runs a
 * grandchild, and children nested until DOS refuses one more.
 * Run with no arguments; "child", "nest N", "deep" and "wait" are its children.
 * "break" runs a child that waits for a key, which Ctrl-C may end; "run PROGRAM
 * ARGUMENT" runs another program, then itself where that one was. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;
static char self[] = "C:\\CEXEC.COM";
static char env_fill[0x8010];
unsigned stack_at, exec_env;

struct exec_block {
    unsigned env, line_off, line_seg, fcb1_off, fcb1_seg, fcb2_off, fcb2_seg;
};

/* SP as the caller of this function has it. */
void note_stack()
{
#asm
    mov ax, sp
    add ax, #2
    mov [_stack_at], ax
#endasm
}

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

int dos(ax, bx)
unsigned ax, bx;
{
    r.x.ax = ax; r.x.bx = bx;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? -(int)r.x.ax : (int)r.x.ax;
}

/* 4B00h of path with the tail; the FCBs parsed from it by 29h, as a shell does.
 * Minus DOS's error, or 4Dh's word. */
int run(path, tail)
char *path, *tail;
{
    static char line[128], fcb[2][16];
    static struct exec_block b;
    char *at;
    int n = strlen(tail), f;
    line[0] = n;
    memcpy(line + 1, tail, n);
    line[n + 1] = '\r';
    at = line + 1;
    for (f = 0; f < 2; ++f) {
        r.x.ax = 0x2901; r.x.si = (unsigned)at; r.x.di = (unsigned)fcb[f];
        s.ds = s.es = __get_ds();
        int86x(0x21, &r, &r, &s);
        at = (char *)r.x.si;
    }
    b.env = exec_env;
    b.line_off = (unsigned)line; b.fcb1_off = (unsigned)fcb[0]; b.fcb2_off = (unsigned)fcb[1];
    b.line_seg = b.fcb1_seg = b.fcb2_seg = __get_ds();
    r.x.ax = 0x4B00; r.x.dx = (unsigned)path; r.x.bx = (unsigned)&b;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    if (r.x.cflag) return -(int)r.x.ax;
    return dos(0x4D00, 0);
}

/* Vector n as 35h gives it, in one long. */
long vector(n)
unsigned n;
{
    dos(0x3500 | n, 0);
    return (long)s.es << 16 | r.x.bx;
}

unsigned largest_free()
{
    dos(0x4800, 0xFFFF);
    return r.x.bx;
}

int child(fd, private, parent)
int fd, private;
unsigned parent;
{
    unsigned i, env = far_word(__psp, 0x2C), c;
    int mine;
    printf("child: tail [");
    for (i = 0; i < far_byte(__psp, 0x80); ++i) putchar(far_byte(__psp, 0x81 + i));
    printf("] FCBs [");
    for (i = 1; i < 12; ++i) putchar(far_byte(__psp, 0x5C + i));
    printf("] [");
    for (i = 1; i < 12; ++i) putchar(far_byte(__psp, 0x6C + i));
    printf("] parent is the caller: %d, PSP is 62h's: %d\n", far_word(__psp, 0x16) == parent,
           dos(0x6200, 0) >= 0 && r.x.bx == __psp);
    printf("child: environment [");
    for (i = 0; (c = far_byte(env, i)) != 0; ++i) putchar(c);
    printf("] owned by the child: %d, path [", far_word(env - 1, 1) == __psp);
    while (far_byte(env, i) || far_byte(env, i + 1)) ++i;
    for (i += 4; (c = far_byte(env, i)) != 0; ++i) putchar(c);
    printf("]\n");
    /* Handlers that are gone once the child is: DOS puts back the parent's. */
    r.x.ax = 0x2523; r.x.dx = 0x1234; s.ds = 0x5678; s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    r.x.ax = 0x2524;
    int86x(0x21, &r, &r, &s);
    write(fd, "child\n", 6);
    printf("child: the parent's private handle: %d, table entry %02x\n", dos(0x4400, private),
           far_byte(__psp, 0x18 + private));
    mine = open("CHILD.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write(mine, "left open\n", 10);
    printf("child: left handle %d open\n", mine);
    return 7;
}

int nest(depth)
int depth;
{
    static char tail[16];
    int code = 0;
    if (depth > 0) {
        sprintf(tail, " nest %d", depth - 1);
        code = run(self, tail);
    }
    printf("nest %d: its child gave %04x\n", depth, code);
    return depth;
}

int deep()
{
    int code = run(self, " deep");
    if (code < 0) {
        printf("deep: refused with %d\n", -code);
        return 0;
    }
    return (code & 0xFF) + 1;
}

int parent()
{
    static char tail[32];
    unsigned before, sp_before, i;
    int fd, private, code, bad, again, mine, pattern[8];
    long break_vector, error_vector;
    unsigned block;

    fd = open("SHARED.TXT", O_RDWR | O_CREAT | O_TRUNC, 0644);
    write(fd, "parent\n", 7);
    for (i = 0; i < 8; ++i) pattern[i] = 0x1111 * i;
    before = largest_free();
    break_vector = vector(0x23);
    error_vector = vector(0x24);
    /* 3Dh with bit 7: a handle the child does not get. */
    r.x.ax = 0x3D80; r.x.dx = (unsigned)self; s.ds = __get_ds();
    int86x(0x21, &r, &r, &s);
    private = r.x.ax;
    sprintf(tail, " child %d %d %04x", fd, private, __psp);
    note_stack();
    sp_before = stack_at;
    code = run("cexec.com", tail);
    note_stack();
    again = dos(0x4D00, 0);
    for (bad = 0, i = 0; i < 8; ++i) bad += pattern[i] != 0x1111 * i;
    printf("parent: 4Dh %04x, then %04x; stack as it was: %d, intact: %d\n", code, again, stack_at == sp_before,
           bad == 0);
    printf("parent: int 23h and 24h as they were: %d\n", vector(0x23) == break_vector && vector(0x24) == error_vector);
    write(fd, "parent again\n", 13);
    printf("parent: shared file at %d, memory back: %d, PSP back: %d\n", (int)lseek(fd, 0L, 1),
           largest_free() == before, dos(0x6200, 0) >= 0 && r.x.bx == __psp);
    mine = open("MINE.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    printf("parent: a new file gets handle %d, its private one still open: %d\n", mine, dos(0x4400, private) >= 0);
    close(mine);
    close(fd);

    printf("missing: %d, missing folder: %d, the driver: %d", run("C:\\MISSING.COM", ""),
           run("C:\\NOPE\\CEXEC.COM", ""), run("CPT9000.DRV", ""));
    fd = open("BAD.EXE", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    write(fd, "MZ\001\000\001\000\000\000\377\377", 10);  /* a header larger than the file */
    close(fd);
    printf(", bad header: %d", run("C:\\BAD.EXE", ""));
    block = dos(0x4800, largest_free());
    printf(", no memory: %d", run(self, " child 1 0000"));
    r.x.ax = 0x4900; s.es = block; s.ds = __get_ds();
    int86x(0x21, &r, &r, &s);
    /* An environment of 32 KB with no end: from the paragraph the buffer starts in. */
    memset(env_fill, 'x', sizeof env_fill);
    exec_env = __get_ds() + ((unsigned)env_fill + 15) / 16;
    printf(", endless environment: %d\n", run(self, " child 1 0000"));
    exec_env = 0;

    printf("nest: %04x\n", run(self, " nest 2"));
    printf("deep: %d levels\n", (run(self, " deep") & 0xFF) + 1);
    printf("memory back at the end: %d\n", largest_free() == before);
    return 0;
}

int main(argc, argv)
int argc;
char **argv;
{
    if (argc == 1) return parent();
    if (!strcmp(argv[1], "child") && argc == 5)
        return child(atoi(argv[2]), atoi(argv[3]), (unsigned)strtol(argv[4], 0, 16));
    if (!strcmp(argv[1], "nest") && argc == 3) return nest(atoi(argv[2]));
    if (!strcmp(argv[1], "deep")) return deep();
    if (!strcmp(argv[1], "wait")) return dos(0x0800, 0) & 0xFF;
    if (!strcmp(argv[1], "run") && argc == 4) {
        static char tail[64];
        int code;
        sprintf(tail, " %s", argv[3]);
        code = run(argv[2], tail);
        printf("run: 4Dh %04x, then %04x\n", code, run(self, " nest 0"));
        return 0;
    }
    if (!strcmp(argv[1], "break")) {
        printf("break: 4Dh %04x\n", run(self, " wait"));
        return 0;
    }
    return 99;
}
