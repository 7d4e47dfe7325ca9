/* What a program tries against the drive's bounds; argv[1] says which:
 *   link   writes through LINK.TXT and creates OUT\NEW.TXT (links the test made)
 *   names  creates CON, NUL.TXT, A*B, ..\..\UP.TXT and NONE\NUL
 *   sparse writes one byte 70 MB into each of four new files
 *   many   creates files until DOS refuses one
 *   fifo   opens PIPE, a FIFO, to read and to write */
#include <stdio.h>
#include <fcntl.h>
#include <errno.h>
#include <string.h>
#include <dos.h>

int int86x __P((int, union REGS *, union REGS *, struct SREGS *));

/* 3Ch itself: the C library would change the name first. A handle, or -1. */
int dos_create(name)
char *name;
{
    union REGS r;
    struct SREGS s;
    r.x.ax = 0x3C00; r.x.cx = 0; r.x.dx = (unsigned)name;
    s.ds = s.es = __get_ds();
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? -1 : (int)r.x.ax;
}

int attempt(what, fd)
char *what; int fd;
{
    printf("%s: %s\n", what, fd >= 0 ? "done" : "refused");
    return fd;
}

int main(argc, argv)
int argc; char **argv;
{
    char name[16];
    int fd, i, n;
    char *mode = argc > 1 ? argv[1] : "";

    if (!strcmp(mode, "link")) {
        attempt("open LINK.TXT to write", fd = open("LINK.TXT", O_WRONLY));
        attempt("create LINK.TXT", fd = creat("LINK.TXT", 0644));
        if (fd >= 0) write(fd, "through the link", 16);
        attempt("open LINK.TXT to read", open("LINK.TXT", O_RDONLY));
        attempt("create OUT\\NEW.TXT", creat("OUT\\NEW.TXT", 0644));
    } else if (!strcmp(mode, "names")) {
        fd = attempt("create CON", dos_create("CON"));
        if (fd >= 0) write(fd, "on the console\n", 15);
        fd = attempt("create nul.txt", dos_create("nul.txt"));
        if (fd >= 0) printf("write to nul.txt: %d\n", write(fd, "gone", 4));
        attempt("create COM4.DAT", dos_create("COM4.DAT"));
        attempt("create A*B", dos_create("A*B"));
        attempt("create A?B", dos_create("A?B"));
        attempt("create A|B", dos_create("A|B"));
        attempt("create A.B.C", dos_create("A.B.C"));
        fd = attempt("create ..\\..\\UP.TXT", dos_create("..\\..\\UP.TXT"));
        close(fd);
        attempt("create longer than eight.text", dos_create("longer than eight.text"));
        attempt("create TOOLONGNAME.TEXT", dos_create("TOOLONGNAME.TEXT"));
        attempt("open \\UP.TXT", open("\\UP.TXT", O_RDONLY));
        /* A device is in every folder there is, and in no folder that is not. */
        attempt("create NONE\\NUL", dos_create("NONE\\NUL"));
        attempt("open NONE\\CON.TXT", open("NONE\\CON.TXT", O_RDONLY));
    } else if (!strcmp(mode, "sparse")) {
        for (i = 0; i < 4; ++i) {
            sprintf(name, "SPARSE%d.BIN", i);
            fd = creat(name, 0644);
            lseek(fd, 70L * 1000000L, 0);
            n = write(fd, "x", 1);
            printf("%s: wrote %d\n", name, n);
            close(fd);
        }
    } else if (!strcmp(mode, "many")) {
        for (i = 0; i < 30000; ++i) {
            sprintf(name, "F%d", i);
            fd = creat(name, 0644);
            if (fd < 0) break;
            close(fd);
        }
        printf("created %d files, then errno %d\n", i, errno);
    } else if (!strcmp(mode, "fifo")) {
        attempt("open PIPE to read", open("PIPE", O_RDONLY));
        attempt("open PIPE to write", open("PIPE", O_WRONLY));
        attempt("create PIPE", creat("PIPE", 0644));
    }
    return 0;
}
