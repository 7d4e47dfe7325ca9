/* SCHED: a schematic editor that draws only through CPT9000.DRV.
   Shared types, the screen layout, the driver's slots and what each file offers. */
#ifndef SCHED_H
#define SCHED_H

/* The driver's slots that SCHED calls. */
#define S_OPEN_DISPLAY 0
#define S_CLOSE_DISPLAY 1
#define S_ATTACH_DISPLAY 2
#define S_DETACH_DISPLAY 3
#define S_GET_WORK_BUFFER 4
#define S_SHOW_IDENTITY 5
#define S_GET_EXTENT 6
#define S_GET_COLOUR 7
#define S_SET_COLOUR 8
#define S_GET_ZOOM 9
#define S_SET_ZOOM 10
#define S_SET_CLIP 11
#define S_SET_ORIGIN 12
#define S_PLACE_CURSOR 13
#define S_SET_CURSOR_STYLE 14
#define S_SAVE_STATE 15
#define S_RESTORE_STATE 16
#define S_THICK_ARC 17
#define S_BUS_LINE 19
#define S_BUS_LINE_REL 20
#define S_OVAL 21
#define S_OVAL_REL 22
#define S_STYLED_LINE 23
#define S_STYLED_LINE_REL 24
#define S_GRID 25
#define S_GRID_OFFSET 26
#define S_PLOT_POINTS 27
#define S_LINE 28
#define S_LINE_REL 29
#define S_MOVE_TO 30
#define S_MOVE_REL 31
#define S_DRAW_BITMAP 32
#define S_TEXT_CSTR 33
#define S_TEXT_CSTR_REL 34
#define S_TEXT_CSTR_SIZED 35
#define S_TEXT_CSTR_SIZED_REL 36
#define S_TEXT_PSTR 37
#define S_TEXT_PSTR_REL 38
#define S_TEXT_PSTR_SIZED 39
#define S_TEXT_PSTR_SIZED_REL 40
#define S_WIDE_LINE 41
#define S_WIDE_LINE_REL 42
#define S_CLEAR_RECT 43
#define S_FILL_RECT 44
#define S_INVERT_RECT 45
#define S_SET_XOR_MODE 46
#define S_SET_OR_MODE 47
#define S_SET_XOR_MODE_2 48
#define S_SAVE_AREA 49
#define S_RESTORE_AREA 50
#define S_READ_ROWS 51

/* farcall.s */
struct regs {
    unsigned ax, bx, cx, dx, si, di, flags;
};
#define CARRY 0x0001
#define ZERO 0x0040
int drv_load(void);
int drv(int slot, int count, ...);
int intr(int number, struct regs* r);
unsigned data_seg(void);
void far_copy(char* to, unsigned seg, unsigned off, int n);
void ignore_break(void);
void mouse_wake_install(void);
void wake_clear(void);
#define WAKE_KEY 0xFFFF
extern unsigned drv_dx;
extern int drv_fault;

/* Short forms of the calls made most often; DS is the segment of every far pointer. */
extern unsigned ds;
#define LINE(a, b, c, d) drv(S_LINE, 4, a, b, c, d)
#define MOVE_TO(a, b) drv(S_MOVE_TO, 2, a, b)
#define XOR_MODE() drv(S_SET_XOR_MODE, 0)
#define OR_MODE() drv(S_SET_OR_MODE, 0)

/* The screen: the palette at the top, the view of the sheet, the status line. */
#define SCREEN_W 720
#define PALETTE_H 24
#define VIEW_X0 0
#define VIEW_Y0 26
#define VIEW_W 720
#define VIEW_H 676
#define STATUS_Y0 704
#define STATUS_BASE 719
#define BUTTON_W 44

/* The sheet in logical units, the snap grid and the deepest zoom divisor. */
#define SHEET_W 1400
#define SHEET_H 1000
#define SNAP 10
#define MAX_ZOOM 4

/* Object kinds, which are also the palette's tools (T_SELECT first). */
#define T_SELECT 0
#define K_WIRE 1
#define K_BUS 2
#define K_ENTRY 3
#define K_RES 4
#define K_CAP 5
#define K_IND 6
#define K_DIODE 7
#define K_GND 8
#define K_CONN 9
#define K_IC 10
#define K_LABEL 11
#define TOOLS 12

#define TEXT_MAX 20
#define TITLE_MAX 24
#define MAX_OBJECTS 160

struct object {
    char kind, rot;
    int x, y, x2, y2;        /* a part's or label's position in x, y; a wire's ends */
    char ref[6];             /* R1, C2 ... */
    char text[TEXT_MAX + 1]; /* a part's value or a label's text */
};

struct sheet {
    int count;
    char title[TITLE_MAX + 1];
    struct object obj[MAX_OBJECTS];
};

/* main.c: the editor's state. */
extern struct sheet sheet;
extern int zoom, pan_x, pan_y; /* the view: divisor and the logical top-left corner */
extern int selected;           /* index of the selected object, or -1 */
extern int tool, rot;          /* the palette tool and the rotation of parts to place */
extern int modified;
extern char file_name[13];

/* sheet.c */
int rotate_x(int rot, int lx, int ly);
int rotate_y(int rot, int lx, int ly);
int part_pins(struct object* o, int* xs, int* ys);
void object_box(struct object* o, int* x1, int* y1, int* x2, int* y2);
int hit_object(int x, int y, int tolerance);
int add_object(struct object* o);
void delete_object(int i);
void next_ref(int kind, char* ref);
int kind_has_value(int kind);
extern char* kind_names[];

/* draw.c */
void view_state(void);
void ui_begin(void);
void ui_end(void);
void draw_view(void);
void draw_object(struct object* o, int dx, int dy);
void draw_selection(void);
void draw_ghost(struct object* o, int dx, int dy);
void draw_junctions(void);
void pstr_set(char* p, char* s);

/* ui.c */
void draw_palette(void);
void status(char* message);
void status_prompt(char* prompt, char* field, int show_caret);
void status_info(void);
void status_set_note(char* note);
void status_final(void);
void show_help(void);
extern char status_text[64];
struct popup {
    int active, x, y, w, h, n, sel;
};
extern struct popup popup;
void popup_open(char** items, char** keys, int n, int x, int y);
void popup_close(void);
void popup_select(int i);
int popup_row_at(int x, int y);

/* file.c */
int save_sheet(char* name);
int load_sheet(char* name);
int export_picture(char* name);
int list_files(char names[][13], int max);

/* text helpers */
char* put_int(char* out, int v);
char* put_str(char* out, char* s);
int str_len(char* s);
void str_copy(char* to, char* from, int max);
#endif
