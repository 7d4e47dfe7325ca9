/* The screen around the sheet: the palette of tools, the status line, the
   help screen and the pop-up lists drawn over a saved area. All of it is
   drawn in screen coordinates between ui_begin and ui_end. */
#include "sched.h"

static unsigned char icons[TOOLS][32] = {
    0x00, 0x00, 0x40, 0x00, 0x60, 0x00, 0x70, 0x00, 0x78, 0x00, 0x7C, 0x00, 0x7E, 0x00, 0x7F, 0x00,
    0x78, 0x00, 0x6C, 0x00, 0x46, 0x00, 0x03, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* select */
    0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 0x00, 0x3F, 0xF8,
    0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* wire */
    0x00, 0x00, 0x00, 0x00, 0x38, 0x00, 0x38, 0x00, 0x38, 0x00, 0x38, 0x00, 0x3F, 0xFF, 0x3F, 0xFF,
    0x3F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* bus */
    0x00, 0x00, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x00, 0x40, 0x00, 0x80, 0x01, 0x00, 0x02, 0x00,
    0x04, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,  /* entry */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0xA8, 0x84, 0x44, 0x48, 0x02,
    0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* res */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x60, 0x03, 0x60, 0x03, 0x60, 0x03, 0x60, 0xFE, 0x3F,
    0x03, 0x60, 0x03, 0x60, 0x03, 0x60, 0x03, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* cap */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x98, 0x26, 0x64, 0x24, 0x44,
    0xE4, 0x47, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* ind */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x20, 0x0C, 0x20, 0x0A, 0x20, 0x09, 0x20, 0xFE, 0xFE,
    0x09, 0x20, 0x0A, 0x20, 0x0C, 0x20, 0x08, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* diode */
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x3F, 0xF8,
    0x00, 0x00, 0x0F, 0xE0, 0x00, 0x00, 0x03, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* gnd */
    0x00, 0x00, 0x00, 0x00, 0x1F, 0xC0, 0x10, 0x40, 0x17, 0x7F, 0x10, 0x40, 0x10, 0x40, 0x10, 0x40,
    0x17, 0x7F, 0x10, 0x40, 0x1F, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* conn */
    0x00, 0x00, 0x0F, 0xE0, 0x38, 0x38, 0x08, 0x20, 0x38, 0x38, 0x08, 0x20, 0x38, 0x38, 0x08, 0x20,
    0x38, 0x38, 0x0F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* ic */
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00,
    0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  /* label */
};

static char tool_keys[] = "SWBERCLDGJUA";

void draw_palette(void)
{
    int i, x;
    char p[2];
    ui_begin();
    drv(S_CLEAR_RECT, 4, 0, 0, SCREEN_W - 1, VIEW_Y0 - 1);
    LINE(0, PALETTE_H, SCREEN_W - 1, PALETTE_H);
    p[0] = 1;
    for (i = 0; i < TOOLS; ++i) {
        x = i * BUTTON_W;
        MOVE_TO(x + 4, 4);
        drv(S_DRAW_BITMAP, 9, ds, icons[i], 16, 2, 0, 0, 0, 0, 0);
        p[1] = tool_keys[i];
        drv(S_TEXT_PSTR_REL, 4, ds, p, 22, 12);
        LINE(x + BUTTON_W - 1, 0, x + BUTTON_W - 1, PALETTE_H - 1);
        if (i == tool) drv(S_INVERT_RECT, 4, x, 0, x + BUTTON_W - 2, PALETTE_H - 1);
    }
    drv(S_TEXT_PSTR, 4, ds, "\017SCHED   F1 keys", TOOLS * BUTTON_W + 16, 16);
    ui_end();
}

/* The status line: lit, with the message at the left and the cursor's
   position, the divisor and the tool at the right, both in XOR mode. */
char status_text[64];
static char status_note[32];

static void status_bar(int x1, int x2, char *text)
{
    ui_begin();
    drv(S_CLEAR_RECT, 4, x1, STATUS_Y0, x2, 727);
    drv(S_FILL_RECT, 4, x1, STATUS_Y0 + 2, x2, 725);
    XOR_MODE();
    drv(S_TEXT_CSTR, 5, (x2 - x1 - 4) / 8 - 1, ds, text, x1 + 4, STATUS_BASE);
    OR_MODE();
    ui_end();
}

void status(char *message)
{
    str_copy(status_text, message, 57);
    status_note[0] = 0;
    status_bar(0, 463, status_text);
}

void status_prompt(char *prompt, char *field, int caret)
{
    char line[72], *e;
    e = put_str(line, prompt);
    e = put_str(e, ": ");
    e = put_str(e, field);
    if (caret) e = put_str(e, "_");
    if (status_note[0]) {
        e = put_str(e, " ");
        put_str(e, status_note);
    }
    status_bar(0, 463, line);
}

void status_set_note(char *note)
{
    str_copy(status_note, note, 30);
}

extern int cursor_x, cursor_y, in_view;

void status_info(void)
{
    char line[40], *e = line;
    *e = 0;
    if (in_view) {
        e = put_str(e, "X");
        e = put_int(e, cursor_x);
        e = put_str(e, " Y");
        e = put_int(e, cursor_y);
        e = put_str(e, " ");
    }
    e = put_str(e, "1:");
    e = put_int(e, drv(S_GET_ZOOM, 0));
    e = put_str(e, " ");
    put_str(e, kind_names[tool]);
    status_bar(464, SCREEN_W - 1, line);
}

/* The status line of a finished session: the file, the divisor, and whether
   the sheet was changed since it was last saved. */
void status_final(void)
{
    char line[40], *e;
    status("");
    e = put_str(line, file_name);
    e = put_str(e, " 1:");
    e = put_int(e, zoom);
    if (modified) put_str(e, " changed");
    status_bar(464, SCREEN_W - 1, line);
}

static char *help_lines[] = {
    "MOUSE  left: select, place, draw   right: menu",
    "",
    "TOOLS                              EDIT",
    "S  select                          Space  rotate",
    "W  wire (click to click)           M      move the selection",
    "B  bus                             Del    delete the selection",
    "E  bus entry                       V      value or text",
    "R  resistor    C  capacitor        T      title",
    "L  inductor    D  diode            Esc    end, cancel, deselect",
    "G  ground      J  connector",
    "U  IC (8 pins) A  label            VIEW",
    "                                   + or PgUp     zoom in",
    "CURSOR                             - or PgDn     zoom out",
    "arrows       one grid step         Ctrl+arrows   pan",
    "Enter, Ins   click                 Home          whole sheet",
    "",
    "FILES                              OTHER",
    "F2  save as                        F1     this help",
    "F3  load from the list             F10    menu",
    "F4  picture of the screen (.PBM)   Alt+X  quit (then y)",
    "",
    "Any key or a click returns to the sheet.",
};

void show_help(void)
{
    int i;
    ui_begin();
    drv(S_CLEAR_RECT, 4, 0, 0, SCREEN_W - 1, STATUS_Y0 - 2);
    drv(S_SHOW_IDENTITY, 0);
    drv(S_TEXT_CSTR_SIZED, 6, 40, ds, "SCHED KEYS", 40, 80, 3);
    for (i = 0; i < sizeof(help_lines) / sizeof(help_lines[0]); ++i)
        drv(S_TEXT_CSTR, 5, 80, ds, help_lines[i], 40, 120 + 16 * i);
    ui_end();
}

/* A pop-up list over a saved area of the screen: items, an optional key
   beside each, and the chosen row inverted. */
struct popup popup;

static void popup_row(int i)
{
    int y = popup.y + 4 + 12 * i;
    drv(S_INVERT_RECT, 4, popup.x + 2, y, popup.x + popup.w - 3, y + 11);
}

void popup_open(char **items, char **keys, int n, int x, int y)
{
    int i, len, w = 0;
    for (i = 0; i < n; ++i) {
        len = str_len(items[i]) + (keys ? str_len(keys[i]) + 1 : 0);
        if (len > w) w = len;
    }
    popup.w = w * 8 + 16;
    popup.h = n * 12 + 8;
    x &= ~7;
    if (x + popup.w > SCREEN_W) x = SCREEN_W - popup.w;
    if (y + popup.h > STATUS_Y0 - 2) y = STATUS_Y0 - 2 - popup.h;
    if (y < 0) y = 0;
    popup.x = x; popup.y = y; popup.n = n; popup.sel = 0;
    popup.active = 1;
    ui_begin();
    drv(S_SAVE_AREA, 4, x, y, x + popup.w - 1, y + popup.h - 1);
    drv(S_CLEAR_RECT, 4, x, y, x + popup.w - 1, y + popup.h - 1);
    drv(S_WIDE_LINE, 6, x + popup.w / 2, y, x + popup.w / 2, y + popup.h - 1, popup.w - 1, 0);
    for (i = 0; i < n; ++i) {
        drv(S_TEXT_CSTR, 5, 30, ds, items[i], x + 6, y + 14 + 12 * i);
        if (keys) drv(S_TEXT_CSTR_REL, 5, 10, ds, keys[i], popup.w - 10 - 8 * str_len(keys[i]), 0);
    }
    popup_row(0);
    ui_end();
}

void popup_close(void)
{
    ui_begin();
    drv(S_RESTORE_AREA, 0);
    ui_end();
    popup.active = 0;
}

void popup_select(int i)
{
    if (i < 0 || i >= popup.n || i == popup.sel) return;
    ui_begin();
    popup_row(popup.sel);
    popup.sel = i;
    popup_row(i);
    ui_end();
}

/* The row under screen point (x, y), or -1 outside the list. */
int popup_row_at(int x, int y)
{
    if (x < popup.x || x >= popup.x + popup.w || y < popup.y + 4 || y >= popup.y + 4 + 12 * popup.n)
        return -1;
    return (y - popup.y - 4) / 12;
}
