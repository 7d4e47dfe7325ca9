/* Folders as a file dialog uses them: make, change, list with find-first/next
 * (wildcards, folders only when asked, `.` and `..` by name), rename, remove,
 * and DOS's errors. */
#include <stdio.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

static union REGS r;
static struct SREGS s;
static char dta[43];

/* A DOS function with a name in DS:DX (and one in ES:DI for 56h): 0, or minus the error. */
int dos(ah, cx, dx, di)
int ah, cx; char *dx, *di;
{
    r.h.ah = ah; r.h.al = 0; r.x.cx = cx; r.x.dx = (unsigned)dx; r.x.di = (unsigned)di;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? -(int)r.x.ax : 0;
}

void list(pattern, attributes)
char *pattern; int attributes;
{
    int e;
    printf("%s (%02x):", pattern, attributes);
    for (e = dos(0x4E, attributes, pattern, 0); e == 0; e = dos(0x4F, 0, 0, 0))
        printf(" %s%s", dta + 0x1E, dta[0x15] & 0x10 ? "\\" : "");
    printf(" -> %d\n", e);
}

void touch(name)
char *name;
{
    FILE *f = fopen(name, "w");
    if (f) { fputs(name, f); fclose(f); } else printf("cannot create %s\n", name);
}

int main()
{
    char cwd[64];

    dos(0x1A, 0, dta, 0);
    printf("mkdir DOCS: %d\n", dos(0x39, 0, "DOCS", 0));
    printf("mkdir DOCS again: %d\n", dos(0x39, 0, "DOCS", 0));
    printf("mkdir in a missing folder: %d\n", dos(0x39, 0, "NONE\\SUB", 0));
    printf("mkdir DOCS\\OLD: %d\n", dos(0x39, 0, "C:\\DOCS\\OLD", 0));
    printf("chdir DOCS: %d\n", dos(0x3B, 0, "DOCS", 0));
    touch("letter.txt");
    touch("MEMO.TXT");
    touch("SHEET.DAT");
    touch("averyLONGname.text");
    r.h.ah = 0x47; r.h.dl = 0; r.x.si = (unsigned)cwd; int86x(0x21, &r, &r, &s);
    printf("cwd: \\%s\n", cwd);
    list("*.*", 0);
    list("*.*", 0x10);
    list("*.TXT", 0x10);
    list("?E*.*", 0);
    list("*.XYZ", 0);
    list("MISSING.TXT", 0);
    list("NUL", 0);
    list("..\\*.*", 0x10);
    list(".", 0x10);
    list("..", 0x10);
    list("C:\\DOCS\\OLD\\..", 0x10);
    list(".", 0);
    list("\\.", 0x10);
    list("NODIR\\*.*", 0);
    printf("rename MEMO.TXT OLD\\MEMO.BAK: %d\n", dos(0x56, 0, "MEMO.TXT", "OLD\\MEMO.BAK"));
    printf("rename onto a file: %d\n", dos(0x56, 0, "SHEET.DAT", "LETTER.TXT"));
    printf("rename a missing file: %d\n", dos(0x56, 0, "GONE.TXT", "HERE.TXT"));
    printf("rename to another drive: %d\n", dos(0x56, 0, "SHEET.DAT", "A:\\SHEET.DAT"));
    printf("rename folder OLD ARCHIVE: %d\n", dos(0x56, 0, "OLD", "ARCHIVE"));
    list("ARCHIVE\\*.*", 0);
    printf("chdir ..\\.. (stops at the root): %d\n", dos(0x3B, 0, "..\\..\\..", 0));
    r.h.ah = 0x47; r.h.dl = 3; r.x.si = (unsigned)cwd; int86x(0x21, &r, &r, &s);
    printf("cwd: \\%s\n", cwd);
    printf("chdir to a file: %d\n", dos(0x3B, 0, "DOCS\\SHEET.DAT", 0));
    printf("chdir DOCS\\ARCHIVE: %d\n", dos(0x3B, 0, "DOCS\\ARCHIVE\\", 0));
    printf("rmdir the current folder: %d\n", dos(0x3A, 0, "\\DOCS\\ARCHIVE", 0));
    dos(0x3B, 0, "\\", 0);
    printf("rmdir a folder with files: %d\n", dos(0x3A, 0, "DOCS\\ARCHIVE", 0));
    printf("delete DOCS\\ARCHIVE\\MEMO.BAK: %d\n", dos(0x41, 0, "DOCS\\ARCHIVE\\MEMO.BAK", 0));
    printf("rmdir DOCS\\ARCHIVE: %d\n", dos(0x3A, 0, "DOCS\\ARCHIVE", 0));
    printf("rmdir it again: %d\n", dos(0x3A, 0, "DOCS\\ARCHIVE", 0));
    list("DOCS\\*.*", 0x10);
    return 0;
}
