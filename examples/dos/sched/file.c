/* Files: the sheet saved and loaded in SCHED's own plain text format, the
   list of sheets on the drive, and a picture of the screen as a PBM file.
   Every DOS error ends in a message on the status line; the sheet in memory
   is never touched by a save, and only replaced by a load that read well.

   The format, one object a line, coordinates in logical units:
     SCHED 1
     TITLE text
     WIRE x1 y1 x2 y2        BUS x1 y1 x2 y2
     PART kind x y rotation ref [value]     (ref - for none)
     LABEL x y text
     END                                                          */
#include "sched.h"

#define BUF_SIZE 10240
static char buf[BUF_SIZE + 1];
static char message[64];
static struct regs r;

static char *dos_error(int code)
{
    static char other[12];
    switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid handle";
    }
    put_int(put_str(other, "DOS error "), code);
    return other;
}

static int dos(unsigned ax, unsigned bx, unsigned cx, unsigned dx)
{
    r.ax = ax; r.bx = bx; r.cx = cx; r.dx = dx; r.di = 0;
    intr(0x21, &r);
    return r.flags & CARRY ? -(int)r.ax : (int)r.ax;
}

static void fail(char *what, char *name, int code)
{
    char *e = put_str(message, what);
    e = put_str(e, name);
    e = put_str(e, ": ");
    put_str(e, dos_error(code));
    status(message);
}

/* Writes n bytes; a short write is a full drive. */
static int write_all(int handle, char *data, int n, char *name)
{
    int done = dos(0x4000, handle, n, (unsigned)data);
    if (done < 0) { fail("cannot write ", name, -done); return -1; }
    if (done < n) {
        put_str(put_str(message, "drive full: "), name);
        put_str(message + str_len(message), " not written");
        status(message);
        return -1;
    }
    return 0;
}

static char *temp_name = "SCHED.$$$";

/* The sheet goes into a temporary file first: only when all of it is
   written does it replace the file of that name, so a full drive or an
   error leaves the old file as it was. */
int save_sheet(char *name)
{
    char *e = buf;
    int i, h, err;
    struct object *o;
    e = put_str(e, "SCHED 1\r\nTITLE ");
    e = put_str(e, sheet.title);
    e = put_str(e, "\r\n");
    for (i = 0; i < sheet.count; ++i) {
        o = &sheet.obj[i];
        if (o->kind == K_WIRE || o->kind == K_BUS) {
            e = put_str(e, o->kind == K_WIRE ? "WIRE " : "BUS ");
            e = put_int(e, o->x); *e++ = ' ';
            e = put_int(e, o->y); *e++ = ' ';
            e = put_int(e, o->x2); *e++ = ' ';
            e = put_int(e, o->y2);
        } else if (o->kind == K_LABEL) {
            e = put_str(e, "LABEL ");
            e = put_int(e, o->x); *e++ = ' ';
            e = put_int(e, o->y); *e++ = ' ';
            e = put_str(e, o->text);
        } else {
            e = put_str(e, "PART ");
            e = put_str(e, kind_names[(int)o->kind]); *e++ = ' ';
            e = put_int(e, o->x); *e++ = ' ';
            e = put_int(e, o->y); *e++ = ' ';
            e = put_int(e, o->rot); *e++ = ' ';
            e = put_str(e, o->ref[0] ? o->ref : "-");
            if (o->text[0]) { *e++ = ' '; e = put_str(e, o->text); }
        }
        e = put_str(e, "\r\n");
    }
    e = put_str(e, "END\r\n");

    h = dos(0x3C00, 0, 0, (unsigned)temp_name);
    if (h < 0) { fail("cannot create ", name, -h); return -1; }
    err = write_all(h, buf, e - buf, name);
    dos(0x3E00, h, 0, 0);
    if (err) { dos(0x4100, 0, 0, (unsigned)temp_name); return -1; }
    h = dos(0x4100, 0, 0, (unsigned)name);
    if (h < 0 && h != -2) {
        fail("cannot replace ", name, -h);
        dos(0x4100, 0, 0, (unsigned)temp_name);
        return -1;
    }
    r.di = (unsigned)name;
    r.ax = 0x5600; r.dx = (unsigned)temp_name;
    intr(0x21, &r);
    if (r.flags & CARRY) { fail("cannot rename to ", name, r.ax); return -1; }
    return 0;
}

/* The parser's place in the file and what went wrong. */
static char *pos;
static int line_no;
static char *problem;

static int word(char *out, int max)
{
    int n = 0;
    while (*pos == ' ') ++pos;
    while (*pos && *pos != ' ' && *pos != '\n') {
        if (n == max) { problem = "word too long"; return -1; }
        out[n++] = *pos++;
    }
    out[n] = 0;
    return n;
}

static int number(int low, int high)
{
    char w[8], *p = w;
    int v = 0, neg = 0;
    if (word(w, 7) <= 0) { problem = problem ? problem : "number missing"; return low; }
    if (*p == '-') { neg = 1; ++p; }
    if (!*p) problem = "bad number";
    for (; *p; ++p) {
        if (*p < '0' || *p > '9' || v > 3200) { problem = "bad number"; return low; }
        v = v * 10 + *p - '0';
    }
    if (neg) v = -v;
    if (v < low || v > high) problem = "number out of range";
    return v;
}

/* The rest of the line: printable text of at most max characters. */
static void rest(char *out, int max)
{
    int n = 0;
    if (*pos == ' ') ++pos;
    while (*pos && *pos != '\n') {
        if (*pos < ' ' || *pos > '~') { problem = "bad character"; return; }
        if (n == max) { problem = "text too long"; return; }
        out[n++] = *pos++;
    }
    out[n] = 0;
}

static void line_end(void)
{
    while (*pos == ' ') ++pos;
    if (*pos && *pos != '\n' && !problem) problem = "unexpected text";
}

static struct sheet loaded;

static int same(char *a, char *b)
{
    while (*a && *a == *b) { ++a; ++b; }
    return *a == *b;
}

static int parse(void)
{
    char w[8];
    int k, ended = 0;
    struct object *o;
    loaded.count = 0;
    loaded.title[0] = 0;
    pos = buf;
    problem = 0;
    for (line_no = 1; *pos && !ended; ++line_no) {
        if (word(w, 7) < 0) return -1;
        if (line_no == 1) {
            if (!same(w, "SCHED") || word(w, 7) != 1 || w[0] != '1') { problem = "not a SCHED 1 sheet"; return -1; }
        } else if (!w[0]) {
            /* an empty line */
        } else if (same(w, "END")) {
            ended = 1;
        } else if (same(w, "TITLE")) {
            rest(loaded.title, TITLE_MAX);
        } else {
            if (loaded.count == MAX_OBJECTS) { problem = "too many objects"; return -1; }
            o = &loaded.obj[loaded.count];
            o->rot = 0; o->ref[0] = 0; o->text[0] = 0; o->x2 = o->y2 = 0;
            if (same(w, "WIRE") || same(w, "BUS")) {
                o->kind = w[0] == 'W' ? K_WIRE : K_BUS;
                o->x = number(0, SHEET_W - 1); o->y = number(0, SHEET_H - 1);
                o->x2 = number(0, SHEET_W - 1); o->y2 = number(0, SHEET_H - 1);
            } else if (same(w, "LABEL")) {
                o->kind = K_LABEL;
                o->x = number(0, SHEET_W - 1); o->y = number(0, SHEET_H - 1);
                rest(o->text, TEXT_MAX);
                if (!o->text[0] && !problem) problem = "empty label";
            } else if (same(w, "PART")) {
                if (word(w, 7) < 0) return -1;
                for (k = K_ENTRY; k < K_LABEL && !same(kind_names[k], w); ++k) ;
                if (k == K_LABEL) { problem = "unknown part"; return -1; }
                o->kind = k;
                o->x = number(0, SHEET_W - 1); o->y = number(0, SHEET_H - 1);
                o->rot = number(0, 3);
                if (word(o->ref, 5) <= 0 && !problem) problem = "reference missing";
                if (o->ref[0] == '-' && !o->ref[1]) o->ref[0] = 0;
                rest(o->text, TEXT_MAX);
            } else {
                problem = "unknown line";
                return -1;
            }
            ++loaded.count;
        }
        if (problem) return -1;
        line_end();
        if (problem) return -1;
        while (*pos && *pos != '\n') ++pos;
        if (*pos) ++pos;
    }
    if (!ended) { --line_no; problem = "no END line (cut short)"; return -1; }
    return 0;
}

int load_sheet(char *name)
{
    int h, n, i;
    char *e;
    h = dos(0x3D00, 0, 0, (unsigned)name);
    if (h < 0) { fail("cannot open ", name, -h); return -1; }
    n = dos(0x3F00, h, BUF_SIZE, (unsigned)buf);
    if (n == BUF_SIZE && dos(0x3F00, h, 1, (unsigned)(buf + BUF_SIZE)) > 0) n = -1000;
    dos(0x3E00, h, 0, 0);
    if (n == -1000) {
        put_str(put_str(message, name), ": too large for a sheet");
        status(message);
        return -1;
    }
    if (n < 0) { fail("cannot read ", name, -n); return -1; }
    for (i = 0; i < n; ++i) if (buf[i] == '\r') buf[i] = ' ';
    buf[n] = 0;
    for (i = 0; i < n; ++i)
        if (!buf[i]) { problem = "bad character"; line_no = 0; break; }
    if (i < n || parse() < 0) {
        e = put_str(message, name);
        if (line_no > 0) {
            e = put_str(e, " line ");
            e = put_int(e, line_no);
        }
        e = put_str(e, ": ");
        e = put_str(e, problem);
        put_str(e, "; sheet kept");
        status(message);
        return -1;
    }
    sheet = loaded;
    return 0;
}

/* The display as a PBM file: read back through the driver a band of rows at a time. */
#define BAND 104
int export_picture(char *name)
{
    int h, row, report[3];
    h = dos(0x3C00, 0, 0, (unsigned)name);
    if (h < 0) { fail("cannot create ", name, -h); return -1; }
    if (write_all(h, "P4\n720 728\n", 11, name) < 0) { dos(0x3E00, h, 0, 0); return -1; }
    for (row = 0; row < 728; row += BAND) {
        drv(S_READ_ROWS, 4, row, BAND, ds, report);
        far_copy(buf, report[1], report[0], BAND * 90);
        if (write_all(h, buf, BAND * 90, name) < 0) { dos(0x3E00, h, 0, 0); return -1; }
    }
    dos(0x3E00, h, 0, 0);
    return 0;
}

/* The sheets on the drive (*.SCH) by find-first/next, sorted by name. */
int list_files(char names[][13], int max)
{
    static char dta[43];
    int n = 0, i, j, found;
    char t[13];
    dos(0x1A00, 0, 0, (unsigned)dta);
    found = dos(0x4E00, 0, 0, (unsigned)"*.SCH");
    while (found >= 0 && n < max) {
        str_copy(names[n], dta + 0x1E, 12);
        for (i = n; i > 0; --i) {
            for (j = 0; names[i][j] && names[i][j] == names[i - 1][j]; ++j) ;
            if ((unsigned char)names[i][j] >= (unsigned char)names[i - 1][j]) break;
            str_copy(t, names[i], 12); str_copy(names[i], names[i - 1], 12); str_copy(names[i - 1], t, 12);
        }
        ++n;
        found = dos(0x4F00, 0, 0, 0);
    }
    if (found < 0 && -found != 0x12 && -found != 2) {
        fail("cannot list ", "*.SCH", -found);
        return -1;
    }
    return n;
}
