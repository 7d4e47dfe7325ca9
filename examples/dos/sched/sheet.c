/* The sheet's objects: the shape of each kind in its own frame (pins and
   extent), rotation by quarter turns, hit testing, and reference names. */
#include "sched.h"

struct sheet sheet;

char *kind_names[] = { "SELECT", "WIRE", "BUS", "ENTRY", "RES", "CAP", "IND",
                       "DIODE", "GND", "CONN", "IC", "LABEL" };
static char ref_prefix[] = "    RCLD JU ";

/* Pins of each part kind in its own frame, x then y; the IC's are numbered 1 to 8. */
static int two_pins[] = { -30, 0, 30, 0 };
static int gnd_pins[] = { 0, 0 };
static int conn_pins[] = { 30, -10, 30, 10 };
static int entry_pins[] = { 0, 0, 10, -10 };
static int ic_pins[] = { -50, -30, -50, -10, -50, 10, -50, 30, 50, 30, 50, 10, 50, -10, 50, -30 };

/* Each kind's extent in its own frame: x1, y1, x2, y2. */
static int extent[][4] = {
    { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 },
    { 0, -10, 10, 0 },      /* entry */
    { -30, -8, 30, 8 },     /* resistor */
    { -30, -12, 30, 12 },   /* capacitor */
    { -30, -8, 30, 2 },     /* inductor */
    { -30, -9, 30, 9 },     /* diode */
    { -12, 0, 12, 20 },     /* ground */
    { -10, -20, 30, 20 },   /* connector */
    { -50, -40, 50, 40 },   /* IC */
};

/* A quarter turn clockwise on the screen takes (x, y) to (-y, x). */
int rotate_x(int r, int lx, int ly)
{
    switch (r & 3) {
    case 1: return -ly;
    case 2: return -lx;
    case 3: return ly;
    }
    return lx;
}

int rotate_y(int r, int lx, int ly)
{
    switch (r & 3) {
    case 1: return lx;
    case 2: return -ly;
    case 3: return -lx;
    }
    return ly;
}

/* The connection points of an object on the sheet; returns their number. */
int part_pins(struct object *o, int *xs, int *ys)
{
    int *p = 0, n = 0, i;
    switch (o->kind) {
    case K_WIRE: case K_BUS:
        xs[0] = o->x; ys[0] = o->y; xs[1] = o->x2; ys[1] = o->y2;
        return 2;
    case K_RES: case K_CAP: case K_IND: case K_DIODE: p = two_pins; n = 2; break;
    case K_GND: p = gnd_pins; n = 1; break;
    case K_CONN: p = conn_pins; n = 2; break;
    case K_ENTRY: p = entry_pins; n = 2; break;
    case K_IC: p = ic_pins; n = 8; break;
    default: return 0;
    }
    for (i = 0; i < n; ++i) {
        xs[i] = o->x + rotate_x(o->rot, p[2 * i], p[2 * i + 1]);
        ys[i] = o->y + rotate_y(o->rot, p[2 * i], p[2 * i + 1]);
    }
    return n;
}

static void order(int *a, int *b)
{
    int t;
    if (*a > *b) { t = *a; *a = *b; *b = t; }
}

void object_box(struct object *o, int *x1, int *y1, int *x2, int *y2)
{
    int *e;
    if (o->kind == K_WIRE || o->kind == K_BUS) {
        *x1 = o->x; *y1 = o->y; *x2 = o->x2; *y2 = o->y2;
    } else if (o->kind == K_LABEL) {
        *x1 = o->x; *y1 = o->y - 7; *x2 = o->x + 8 * str_len(o->text) - 1; *y2 = o->y;
        return;
    } else {
        e = extent[(int)o->kind];
        *x1 = o->x + rotate_x(o->rot, e[0], e[1]);
        *y1 = o->y + rotate_y(o->rot, e[0], e[1]);
        *x2 = o->x + rotate_x(o->rot, e[2], e[3]);
        *y2 = o->y + rotate_y(o->rot, e[2], e[3]);
    }
    order(x1, x2);
    order(y1, y2);
}

static long isqrt(long n)
{
    long x = n, y;
    if (n < 2) return n;
    y = (x + 1) / 2;
    while (y < x) { x = y; y = (x + n / x) / 2; }
    return x;
}

/* Whether (px, py) lies within tol of the segment from (x1, y1) to (x2, y2). */
static int near_segment(int px, int py, int x1, int y1, int x2, int y2, int tol)
{
    long dx = x2 - x1, dy = y2 - y1, ex = px - x1, ey = py - y1;
    long len2 = dx * dx + dy * dy, t = ex * dx + ey * dy, cross;
    if (t < 0 || len2 == 0) return ex * ex + ey * ey <= (long)tol * tol;
    if (t > len2) {
        ex = px - x2; ey = py - y2;
        return ex * ex + ey * ey <= (long)tol * tol;
    }
    cross = ex * dy - ey * dx;
    if (cross < 0) cross = -cross;
    return cross <= tol * isqrt(len2);
}

/* The topmost object at (x, y), or -1. */
int hit_object(int x, int y, int tol)
{
    int i, x1, y1, x2, y2;
    struct object *o;
    for (i = sheet.count - 1; i >= 0; --i) {
        o = &sheet.obj[i];
        if (o->kind == K_WIRE || o->kind == K_BUS) {
            if (near_segment(x, y, o->x, o->y, o->x2, o->y2, tol)) return i;
            continue;
        }
        object_box(o, &x1, &y1, &x2, &y2);
        if (x >= x1 - tol && x <= x2 + tol && y >= y1 - tol && y <= y2 + tol) return i;
    }
    return -1;
}

int add_object(struct object *o)
{
    if (sheet.count >= MAX_OBJECTS) return -1;
    sheet.obj[sheet.count] = *o;
    return sheet.count++;
}

void delete_object(int i)
{
    for (; i + 1 < sheet.count; ++i) sheet.obj[i] = sheet.obj[i + 1];
    --sheet.count;
}

int kind_has_value(int kind)
{
    return ref_prefix[kind] != ' ';
}

/* The next free reference of a kind: its letter and one more than the highest number in use. */
void next_ref(int kind, char *ref)
{
    int i, n, high = 0;
    char *p;
    ref[0] = 0;
    if (!kind_has_value(kind)) return;
    for (i = 0; i < sheet.count; ++i) {
        if (sheet.obj[i].kind != kind) continue;
        n = 0;
        for (p = sheet.obj[i].ref + 1; *p >= '0' && *p <= '9'; ++p) n = n * 10 + *p - '0';
        if (n > high) high = n;
    }
    ref[0] = ref_prefix[kind];
    put_int(ref + 1, high + 1);
}

/* Text helpers: put_int and put_str write at out and return the end (a NUL is written there). */
char *put_int(char *out, int v)
{
    char digits[7];
    int n = 0;
    unsigned u;
    if (v < 0) { *out++ = '-'; u = -v; } else u = v;
    do { digits[n++] = '0' + u % 10; u /= 10; } while (u);
    while (n) *out++ = digits[--n];
    *out = 0;
    return out;
}

char *put_str(char *out, char *s)
{
    while (*s) *out++ = *s++;
    *out = 0;
    return out;
}

int str_len(char *s)
{
    int n = 0;
    while (s[n]) ++n;
    return n;
}

void str_copy(char *to, char *from, int max)
{
    while (max-- > 0 && *from) *to++ = *from++;
    *to = 0;
}
