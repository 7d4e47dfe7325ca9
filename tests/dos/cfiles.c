/* Buffered and low-level files: write, read back, seek (also past the end and
 * before the start), truncate, delete, and the errors of files that are not
 * there. The C library returns a long in DX:AX but reads it from elsewhere:
 * only the low word of lseek's result is printed. */
#include <stdio.h>
#include <fcntl.h>
#include <errno.h>
#include <string.h>

int main()
{
    FILE *f;
    char buf[80];
    int fd, n;
    long at;

    f = fopen("NOTES.TXT", "w");
    fprintf(f, "alpha\nbeta\ngamma\n");
    fclose(f);
    f = fopen("notes.txt", "r");              /* names are not case-sensitive */
    while (fgets(buf, sizeof buf, f)) printf("line: %s", buf);
    fseek(f, 6L, SEEK_SET);
    n = fread(buf, 1, 4, f);
    buf[n] = 0;
    printf("at 6: %s, ftell %ld\n", buf, ftell(f));
    fseek(f, -6L, SEEK_END);
    fgets(buf, sizeof buf, f);
    printf("6 from the end: %s", buf);
    fclose(f);

    fd = open("RAW.BIN", O_RDWR | O_CREAT | O_TRUNC, 0644);
    printf("open: %s\n", fd >= 5 ? "a new handle" : "no handle");
    write(fd, "0123456789", 10);
    at = lseek(fd, 100L, SEEK_SET);            /* past the end: a gap once written */
    write(fd, "END", 3);
    printf("lseek 100: %u, end %u\n", (unsigned)at, (unsigned)lseek(fd, 0L, SEEK_END));
    lseek(fd, 50L, SEEK_SET);
    n = read(fd, buf, 4);
    printf("gap reads %d bytes: %d %d %d %d\n", n, buf[0], buf[1], buf[2], buf[3]);
    lseek(fd, 4L, SEEK_SET);
    write(fd, "", 0);                          /* a write of nothing cuts the file here */
    printf("cut: end %u\n", (unsigned)lseek(fd, 0L, SEEK_END));
    at = lseek(fd, -10L, SEEK_CUR);            /* before the start: the pointer wraps */
    printf("10 before the end of 4: %u, reads %d\n", (unsigned)at, read(fd, buf, 4));
    close(fd);
    printf("close twice: %d\n", close(fd));

    printf("unlink: %d\n", unlink("RAW.BIN"));
    n = unlink("RAW.BIN");
    printf("unlink again: %d errno %d\n", n, errno);
    n = open("NOSUCH.TXT", O_RDONLY);
    printf("open missing: %d errno %d\n", n, errno);
    n = open("NODIR\\X.TXT", O_RDONLY);
    printf("open in missing folder: %d errno %d\n", n, errno);
    printf("fopen missing: %s\n", fopen("NOSUCH.TXT", "r") ? "a file" : "NULL");
    return 0;
}
