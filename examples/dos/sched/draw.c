/* Drawing the sheet through the driver: the view's clip window, origin and
   zoom divisor, the grid, the dashed border, the title block, every kind of
   object, the junction dots and the selection marks. */
#include "sched.h"

/* The view: the clip window is the part of the sheet on the screen, its
   corner mapped to the view's top-left pixel. */
void view_state(void)
{
    drv(S_SET_ZOOM, 1, zoom);
    drv(S_SET_CLIP, 4, pan_x, pan_y, pan_x + VIEW_W * zoom - 1, pan_y + VIEW_H * zoom - 1);
    drv(S_SET_ORIGIN, 2, VIEW_X0, VIEW_Y0);
}

/* Screen coordinates for the palette, the status line and pop-ups; the
   view's state is kept in the driver's save slot meanwhile. */
void ui_begin(void)
{
    drv(S_SAVE_STATE, 0);
    drv(S_SET_ZOOM, 1, 1);
    drv(S_SET_CLIP, 4, 0, 0, SCREEN_W - 1, 727);
    drv(S_SET_ORIGIN, 2, 0, 0);
}

void ui_end(void)
{
    drv(S_RESTORE_STATE, 0);
}

/* A length-prefixed copy of s in p (at most TEXT_MAX + 1 characters). */
void pstr_set(char *p, char *s)
{
    int n = 0;
    while (s[n] && n <= TITLE_MAX) { p[n + 1] = s[n]; ++n; }
    p[0] = n;
}

/* Sheet text: the bitmap font at zoom 1, strokes of the same size otherwise. */
static void sheet_text(char *s, int x, int y)
{
    char p[TITLE_MAX + 2];
    pstr_set(p, s);
    drv(S_TEXT_PSTR_SIZED, 5, ds, p, x, y, 1);
}

/* The object being drawn and the offset it is drawn at. */
static struct object *po;
static int ox, oy;

#define PX(lx, ly) (po->x + ox + rotate_x(po->rot, lx, ly))
#define PY(lx, ly) (po->y + oy + rotate_y(po->rot, lx, ly))

static void p_line(int x1, int y1, int x2, int y2)
{
    LINE(PX(x1, y1), PY(x1, y1), PX(x2, y2), PY(x2, y2));
}

static void p_wide(int x1, int y1, int x2, int y2, int width, int flag)
{
    drv(S_WIDE_LINE, 6, PX(x1, y1), PY(x1, y1), PX(x2, y2), PY(x2, y2), width, flag);
}

static void p_oval(int cx, int cy, int a, int b, int flag)
{
    if (po->rot & 1) { int t = a; a = b; b = t; }
    drv(S_OVAL, 5, PX(cx, cy), PY(cx, cy), a, b, flag);
}

/* A ring of width 3 and inner radius r about (cx, cy), from the direction
   (sx, sy) to (ex, ey), both within a quarter turn of an axis, so that in
   every rotation the ring lies in one half of its circle. */
static void p_ring(int cx, int cy, int sx, int sy, int ex, int ey, int r)
{
    drv(S_THICK_ARC, 8, PX(cx, cy), PY(cx, cy), PX(cx + sx, cy + sy), PY(cx + sx, cy + sy),
        PX(cx + ex, cy + ey), PY(cx + ex, cy + ey), r, 3);
}

static void p_arc(int cx, int cy, int sx, int sy, int ex, int ey)
{
    p_ring(cx, cy, sx, sy, ex, ey, 4);
}

/* The resistor's zigzag: exact diagonals, each a wide line from the current position. */
static int zigzag[] = { 5, -5, 10, 10, 10, -10, 10, 10, 5, -5 };

static void draw_resistor(void)
{
    int i, dx, dy;
    p_line(-30, 0, -20, 0);
    p_line(20, 0, 30, 0);
    MOVE_TO(PX(-20, 0), PY(-20, 0));
    for (i = 0; i < 10; i += 2) {
        dx = zigzag[i]; dy = zigzag[i + 1];
        drv(S_WIDE_LINE_REL, 4, rotate_x(po->rot, dx, dy), rotate_y(po->rot, dx, dy), 3, 1);
    }
}

static void draw_inductor(void)
{
    int c;
    p_line(-30, 0, -20, 0);
    p_line(20, 0, 30, 0);
    for (c = -15; c <= 15; c += 10) {
        p_arc(c, 0, -5, 0, 0, -5);
        p_arc(c, 0, 0, -5, 5, 0);
    }
}

static void draw_part(void)
{
    int i, xs[8], ys[8];
    switch (po->kind) {
    case K_ENTRY:
        p_wide(0, 0, 10, -10, 3, 1);
        break;
    case K_RES:
        draw_resistor();
        break;
    case K_CAP:
        /* A flat plate and a curved one: two quarters of a ring about a point to its right. */
        p_line(-30, 0, -4, 0);
        p_line(4, 0, 30, 0);
        p_wide(-4, -12, -4, 12, 3, 1);
        p_ring(18, 0, -14, -10, -14, 0, 13);
        p_ring(18, 0, -14, 0, -14, 10, 13);
        break;
    case K_IND:
        draw_inductor();
        break;
    case K_DIODE:
        p_line(-30, 0, 30, 0);
        p_line(-8, -9, -8, 9);
        p_line(-8, -9, 8, 0);
        p_line(-8, 9, 8, 0);
        p_wide(8, -9, 8, 9, 3, 1);
        break;
    case K_GND:
        p_line(0, 0, 0, 10);
        p_wide(-12, 10, 12, 10, 3, 1);
        p_wide(-8, 15, 8, 15, 1, 1);
        p_wide(-4, 20, 4, 20, 1, 1);
        break;
    case K_CONN:
        p_wide(0, -20, 0, 20, 21, 0);
        /* The two sockets; an outline oval leaves the current position at its centre. */
        p_oval(0, -10, 6, 4, 0);
        drv(S_OVAL_REL, 5, rotate_x(po->rot, 0, 20), rotate_y(po->rot, 0, 20), po->rot & 1 ? 4 : 6, po->rot & 1 ? 6 : 4, 0);
        p_line(6, -10, 30, -10);
        p_line(6, 10, 30, 10);
        break;
    case K_IC:
        p_wide(0, -40, 0, 40, 61, 0);
        p_arc(0, -40, -7, 0, 0, 7);
        p_arc(0, -40, 0, 7, 7, 0);
        p_oval(-20, -30, 2, 2, 1);
        part_pins(po, xs, ys);
        for (i = 0; i < 8; ++i)
            LINE(xs[i] + ox, ys[i] + oy, PX(i < 4 ? -30 : 30, -30 + 20 * (i < 4 ? i : 7 - i)),
                 PY(i < 4 ? -30 : 30, -30 + 20 * (i < 4 ? i : 7 - i)));
        break;
    }
}

/* The reference and value of a part, or an IC's pin numbers, beside it. */
static void draw_part_text(void)
{
    char p[TEXT_MAX + 2], n[2];
    int i, xs[8], ys[8], dx, dy, vdy;
    if (po->kind == K_IC) {
        part_pins(po, xs, ys);
        n[1] = 0;
        for (i = 0; i < 8; ++i) {
            n[0] = '1' + i;
            /* Each number sits inside the body, beside its pin. */
            dx = PX(i < 4 ? -26 : 19, -30 + 20 * (i < 4 ? i : 7 - i)) - (po->rot & 1 ? 3 : 0);
            dy = PY(i < 4 ? -26 : 19, -30 + 20 * (i < 4 ? i : 7 - i)) + 4;
            drv(S_TEXT_CSTR_SIZED, 6, 1, ds, n, dx, dy, 1);
        }
    }
    if (!kind_has_value(po->kind)) return;
    /* The reference above a part or to its right, the value under the reference. */
    if (po->rot & 1) { dx = 14; dy = -2; vdy = 12; } else { dx = -12; dy = -12; vdy = 32; }
    if (po->kind == K_CONN) { if (po->rot & 1) dx = 24; else { dx = -10; dy = -24; vdy = 56; } }
    if (po->kind == K_IC) { if (po->rot & 1) dx = 54; else { dx = -30; dy = -44; vdy = 96; } }
    MOVE_TO(po->x + ox, po->y + oy);
    pstr_set(p, po->ref);
    drv(S_TEXT_PSTR_SIZED_REL, 5, ds, p, dx, dy, 1);
    if (!po->text[0]) return;
    pstr_set(p, po->text);
    drv(S_TEXT_PSTR_SIZED_REL, 5, ds, p, 0, vdy, 1);
}

#define DRAW_TEXT 1

static void draw_it(struct object *o, int dx, int dy, int flags)
{
    po = o; ox = dx; oy = dy;
    switch (o->kind) {
    case K_WIRE:
        LINE(o->x + dx, o->y + dy, o->x2 + dx, o->y2 + dy);
        break;
    case K_BUS:
        drv(S_BUS_LINE, 4, o->x + dx, o->y + dy, o->x2 + dx, o->y2 + dy);
        break;
    case K_LABEL:
        if (flags & DRAW_TEXT) sheet_text(o->text, o->x + dx, o->y + dy);
        else drv(S_INVERT_RECT, 4, o->x + dx, o->y + dy - 7, o->x + dx + 8 * str_len(o->text) - 1, o->y + dy);
        break;
    default:
        draw_part();
        if (flags & DRAW_TEXT) draw_part_text();
    }
}

void draw_object(struct object *o, int dx, int dy)
{
    draw_it(o, dx, dy, DRAW_TEXT);
}

/* The outline alone, for rubber-banding in XOR mode. */
void draw_ghost(struct object *o, int dx, int dy)
{
    draw_it(o, dx, dy, 0);
}

/* The dot grid over the part of the sheet in view: its own clip window,
   with the origin moved to where that window's corner lies on the screen. */
static void draw_grid(void)
{
    int spacing = zoom == 4 ? 20 : SNAP, x0, y0, x1, y1, gx, gy;
    x0 = pan_x > 0 ? pan_x : 0;
    y0 = pan_y > 0 ? pan_y : 0;
    x1 = pan_x + VIEW_W * zoom - 1;
    y1 = pan_y + VIEW_H * zoom - 1;
    if (x1 > SHEET_W - 1) x1 = SHEET_W - 1;
    if (y1 > SHEET_H - 1) y1 = SHEET_H - 1;
    if (x0 > x1 || y0 > y1) return;
    /* Round the window's corner up to whole divisors from the view's corner. */
    x0 += (zoom - (x0 - pan_x) % zoom) % zoom;
    y0 += (zoom - (y0 - pan_y) % zoom) % zoom;
    gx = (spacing - x0 % spacing) % spacing;
    gy = (spacing - y0 % spacing) % spacing;
    drv(S_SAVE_STATE, 0);
    drv(S_SET_CLIP, 4, x0, y0, x1, y1);
    drv(S_SET_ORIGIN, 2, VIEW_X0 + (x0 - pan_x) / zoom, VIEW_Y0 + (y0 - pan_y) / zoom);
    if (gx == 0 && gy == 0) drv(S_GRID, 1, spacing);
    else drv(S_GRID_OFFSET, 3, spacing, gx, gy);
    drv(S_RESTORE_STATE, 0);
}

#define TB_X0 1000
#define TB_Y0 900
#define TB_X1 1390
#define TB_Y1 990

static void draw_frame(void)
{
    char p[16];
    /* The sheet's edge, dashed. */
    drv(S_STYLED_LINE, 4, 0, 0, SHEET_W - 1, 0);
    drv(S_STYLED_LINE_REL, 2, 0, SHEET_H - 1);
    drv(S_STYLED_LINE_REL, 2, -(SHEET_W - 1), 0);
    drv(S_STYLED_LINE_REL, 2, 0, -(SHEET_H - 1));
    /* The title block: a box, a rule under the title, the file and sheet fields. */
    LINE(TB_X0, TB_Y0, TB_X1, TB_Y0);
    drv(S_LINE_REL, 2, 0, TB_Y1 - TB_Y0);
    drv(S_LINE_REL, 2, TB_X0 - TB_X1, 0);
    drv(S_LINE_REL, 2, 0, TB_Y0 - TB_Y1);
    LINE(TB_X0, 950, TB_X1, 950);
    drv(S_MOVE_REL, 2, 1250 - TB_X1, 0);
    drv(S_LINE_REL, 2, 0, TB_Y1 - 950);
    sheet_text("TITLE", TB_X0 + 6, TB_Y0 + 12);
    if (sheet.title[0]) drv(S_TEXT_CSTR_SIZED, 6, TITLE_MAX, ds, sheet.title, TB_X0 + 6, TB_Y0 + 42, 2);
    sheet_text("FILE", TB_X0 + 6, 962);
    drv(S_TEXT_CSTR_SIZED_REL, 6, 12, ds, file_name, 0, 20, 1);
    sheet_text("SHEET 1 OF 1", 1256, 962);
    pstr_set(p, "SCHED");
    MOVE_TO(1256, 962);
    drv(S_TEXT_PSTR_SIZED_REL, 5, ds, p, 0, 20, 1);
}

/* Junction dots: where three or more wire ends, bus ends and pins meet, or
   an end meets the middle of another wire. */
#define MAX_JUNCTIONS 48
static int jx[MAX_JUNCTIONS], jy[MAX_JUNCTIONS];

static int on_middle(struct object *w, int x, int y)
{
    long cross;
    if ((x == w->x && y == w->y) || (x == w->x2 && y == w->y2)) return 0;
    if (x < (w->x < w->x2 ? w->x : w->x2) || x > (w->x > w->x2 ? w->x : w->x2)) return 0;
    if (y < (w->y < w->y2 ? w->y : w->y2) || y > (w->y > w->y2 ? w->y : w->y2)) return 0;
    cross = (long)(x - w->x) * (w->y2 - w->y) - (long)(y - w->y) * (w->x2 - w->x);
    return cross == 0;
}

static int connections(int x, int y)
{
    int i, j, n = 0, pins, xs[8], ys[8];
    struct object *o;
    for (i = 0; i < sheet.count; ++i) {
        o = &sheet.obj[i];
        pins = part_pins(o, xs, ys);
        for (j = 0; j < pins; ++j)
            if (xs[j] == x && ys[j] == y) ++n;
        if ((o->kind == K_WIRE || o->kind == K_BUS) && on_middle(o, x, y)) n += 2;
    }
    return n;
}

int find_junctions(void)
{
    int i, e, k, n = 0, x, y;
    struct object *o;
    for (i = 0; i < sheet.count; ++i) {
        o = &sheet.obj[i];
        if (o->kind != K_WIRE) continue;
        for (e = 0; e < 2; ++e) {
            x = e ? o->x2 : o->x;
            y = e ? o->y2 : o->y;
            for (k = 0; k < n && (jx[k] != x || jy[k] != y); ++k) ;
            if (k < n || n == MAX_JUNCTIONS || connections(x, y) < 3) continue;
            jx[n] = x; jy[n] = y; ++n;
        }
    }
    return n;
}

void draw_junctions(void)
{
    int i, n = find_junctions();
    for (i = 0; i < n; ++i) drv(S_OVAL, 5, jx[i], jy[i], 3, 3, 1);
}

/* The whole view, from a clear screen area up. */
void draw_view(void)
{
    int i;
    view_state();
    drv(S_CLEAR_RECT, 4, pan_x, pan_y, pan_x + VIEW_W * zoom - 1, pan_y + VIEW_H * zoom - 1);
    draw_grid();
    draw_frame();
    for (i = 0; i < sheet.count; ++i) draw_object(&sheet.obj[i], 0, 0);
    draw_junctions();
}

/* The selection's marks in XOR mode: a dashed box and a square at each pin. */
static int ring[] = { -2, -2, -1, -2, 0, -2, 1, -2, 2, -2, 2, -1, 2, 0, 2, 1,
                     2, 2, 1, 2, 0, 2, -1, 2, -2, 2, -2, 1, -2, 0, -2, -1 };
static int marker[34];

void draw_selection(void)
{
    int x1, y1, x2, y2, i, n, xs[8], ys[8];
    struct object *o;
    if (selected < 0) return;
    o = &sheet.obj[selected];
    object_box(o, &x1, &y1, &x2, &y2);
    x1 -= 4; y1 -= 4; x2 += 4; y2 += 4;
    drv(S_SET_XOR_MODE_2, 0);
    drv(S_STYLED_LINE, 4, x1, y1, x2, y1);
    drv(S_STYLED_LINE_REL, 2, 0, y2 - y1);
    drv(S_STYLED_LINE_REL, 2, x1 - x2, 0);
    drv(S_STYLED_LINE_REL, 2, 0, y1 - y2);
    for (i = 0; i < 32; ++i) marker[i + 2] = ring[i] * zoom;
    n = part_pins(o, xs, ys);
    for (i = 0; i < n; ++i) {
        marker[0] = xs[i];
        marker[1] = ys[i];
        drv(S_PLOT_POINTS, 3, 17, ds, marker);
    }
    OR_MODE();
}
