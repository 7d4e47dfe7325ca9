/* SCHED's main loop: the mouse and the keyboard polled in turn, each event
   handled with the XOR layers (cursor, rubber band or ghost, selection
   marks) taken off the sheet first and put back after. */
#include "sched.h"

#define HOME_X (-20)
#define HOME_Y (-40)

unsigned ds;
int zoom = 2, pan_x = HOME_X, pan_y = HOME_Y;
int selected = -1, tool = T_SELECT, rot, modified;
char file_name[13] = "UNTITLED.SCH";

int mouse_x = 360, mouse_y = 360;   /* screen pixels */
int cursor_x, cursor_y, in_view;    /* the snapped logical point under the mouse */
static int raw_x, raw_y;            /* the same before snapping */
static int have_mouse, done;
static struct regs r;

/* What is under way. */
static int wiring, wire_x, wire_y;
static int moving, grab_x, grab_y;
static int help_open, quit_asked, popup_kind;
static char before_quit[64];

/* The text entry on the status line. */
#define TE_TITLE 1
#define TE_VALUE 2
#define TE_EDIT 3
#define TE_LABEL 4
#define TE_SAVE 5
static int te_active, te_purpose, te_max, te_obj, te_x, te_y;
static char te_prompt[16], te_buf[TITLE_MAX + 1];

static char files[16][13];
static char *file_items[16];

static int same_name(char *a, char *b)
{
    while (*a && *a == *b) { ++a; ++b; }
    return *a == *b;
}

static int snap(int v)
{
    if (v >= 0) return (v + SNAP / 2) / SNAP * SNAP;
    return -((-v + SNAP / 2) / SNAP * SNAP);
}

static void locate(void)
{
    in_view = mouse_x >= VIEW_X0 && mouse_x < VIEW_X0 + VIEW_W && mouse_y >= VIEW_Y0 && mouse_y < VIEW_Y0 + VIEW_H;
    raw_x = pan_x + (mouse_x - VIEW_X0) * zoom;
    raw_y = pan_y + (mouse_y - VIEW_Y0) * zoom;
    cursor_x = snap(raw_x);
    cursor_y = snap(raw_y);
}

/* The cursor: the crosshair while placing or drawing in the view, else the arrow. */
static int cursor_shown, cursor_style = -1;

static void cursor_on(void)
{
    int cross = in_view && !popup.active && !help_open && (tool != T_SELECT || moving);
    if (cursor_shown) return;
    if (cross != cursor_style) {
        drv(S_SET_CURSOR_STYLE, 2, cross, 3000);
        cursor_style = cross;
    }
    if (cross) {
        drv(S_PLACE_CURSOR, 3, 1, cursor_x, cursor_y);
    } else {
        ui_begin();
        drv(S_PLACE_CURSOR, 3, 1, mouse_x, mouse_y);
        ui_end();
    }
    cursor_shown = 1;
}

static void cursor_off(void)
{
    if (cursor_shown) drv(S_PLACE_CURSOR, 3, 0, 0, 0);
    cursor_shown = 0;
}

/* The rubber band of a wire or bus, or the ghost of a part being placed or moved. */
static int ghost_shown, ghost_band;
static struct object ghost;

static void ghost_draw(void)
{
    XOR_MODE();
    if (ghost_band) {
        MOVE_TO(ghost.x, ghost.y);
        if (ghost.kind == K_BUS) drv(S_BUS_LINE_REL, 2, ghost.x2 - ghost.x, ghost.y2 - ghost.y);
        else drv(S_LINE_REL, 2, ghost.x2 - ghost.x, ghost.y2 - ghost.y);
    } else {
        draw_ghost(&ghost, 0, 0);
    }
    OR_MODE();
}

static void ghost_on(void)
{
    if (ghost_shown || !in_view || popup.active || help_open || te_active) return;
    ghost_band = 0;
    if (moving) {
        ghost = sheet.obj[selected];
        ghost.x += cursor_x - grab_x; ghost.y += cursor_y - grab_y;
        ghost.x2 += cursor_x - grab_x; ghost.y2 += cursor_y - grab_y;
    } else if (wiring) {
        ghost.kind = tool;
        ghost.x = wire_x; ghost.y = wire_y; ghost.x2 = cursor_x; ghost.y2 = cursor_y;
        ghost_band = 1;
    } else if (tool >= K_ENTRY && tool <= K_IC) {
        ghost.kind = tool; ghost.rot = rot;
        ghost.x = cursor_x; ghost.y = cursor_y;
    } else {
        return;
    }
    ghost_draw();
    ghost_shown = 1;
}

static void ghost_off(void)
{
    if (ghost_shown) ghost_draw();
    ghost_shown = 0;
}

static int marks_shown;

static void marks_on(void)
{
    if (marks_shown || selected < 0 || moving || popup.active || help_open) return;
    draw_selection();
    marks_shown = 1;
}

static void marks_off(void)
{
    if (marks_shown) draw_selection();
    marks_shown = 0;
}

static void layers_off(void)
{
    cursor_off();
    ghost_off();
    marks_off();
}

static void layers_on(void)
{
    marks_on();
    ghost_on();
    cursor_on();
}

static void redraw_all(void)
{
    draw_palette();
    draw_view();
    status(status_text);
    status_info();
}

static void te_show(void)
{
    status_prompt(te_prompt, te_buf, 1);
}

static void te_begin(char *prompt, char *initial, int max, int purpose)
{
    str_copy(te_prompt, prompt, 15);
    str_copy(te_buf, initial, max);
    te_max = max;
    te_purpose = purpose;
    te_active = 1;
    status_set_note("");
    te_show();
}

static void set_tool(int t)
{
    static char *hints[] = {
        "click an object to select it", "click to click; Esc ends the wire",
        "click to click; Esc ends the bus", "click to place; Space rotates",
    };
    char line[64];
    tool = t;
    rot = 0;
    wiring = 0;
    moving = 0;
    draw_palette();
    put_str(put_str(put_str(line, kind_names[t]), ": "), hints[t < 4 ? t : 3]);
    if (t == K_LABEL) put_str(put_str(line, kind_names[t]), ": click where the text goes");
    status(line);
    status_info();
}

/* A name of eight letters or digits at most, and an extension of three; .SCH when there is none. */
static int fix_name(char *name)
{
    int i, dot = -1, n = str_len(name);
    for (i = 0; i < n; ++i) {
        if (name[i] == '.') {
            if (dot >= 0) return 0;
            dot = i;
        }
    }
    if (dot < 0) {
        if (n < 1 || n > 8) return 0;
        put_str(name + n, ".SCH");
        return 1;
    }
    return dot >= 1 && dot <= 8 && n - dot - 1 <= 3;
}

static void say_count(char *what, char *name)
{
    char line[64], *e;
    e = put_str(put_str(line, what), name);
    e = put_str(e, ": ");
    e = put_int(e, sheet.count);
    put_str(e, sheet.count == 1 ? " object" : " objects");
    status(line);
}

static void te_accept(void)
{
    struct object o;
    te_active = 0;
    switch (te_purpose) {
    case TE_TITLE:
        str_copy(sheet.title, te_buf, TITLE_MAX);
        modified = 1;
        draw_view();
        status("title set");
        break;
    case TE_VALUE:
        str_copy(sheet.obj[te_obj].text, te_buf, TEXT_MAX);
        draw_object(&sheet.obj[te_obj], 0, 0);
        status(te_buf[0] ? "value set" : "no value");
        break;
    case TE_EDIT:
        str_copy(sheet.obj[te_obj].text, te_buf, TEXT_MAX);
        modified = 1;
        draw_view();
        status("text changed");
        break;
    case TE_LABEL:
        if (!te_buf[0]) { status("empty label: nothing placed"); break; }
        o.kind = K_LABEL; o.rot = 0; o.x = te_x; o.y = te_y; o.x2 = o.y2 = 0; o.ref[0] = 0;
        str_copy(o.text, te_buf, TEXT_MAX);
        if (add_object(&o) < 0) { status("the sheet is full: no room for the label"); break; }
        draw_object(&sheet.obj[sheet.count - 1], 0, 0);
        modified = 1;
        status("label placed");
        break;
    case TE_SAVE:
        if (!fix_name(te_buf)) {
            te_active = 1;
            status_set_note("(NAME.EXT, 8 and 3 at most)");
            te_show();
            return;
        }
        if (save_sheet(te_buf) == 0) {
            str_copy(file_name, te_buf, 12);
            modified = 0;
            draw_view();
            say_count("saved ", file_name);
        }
        break;
    }
}

static int name_char(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

static void te_key(int ch)
{
    int n = str_len(te_buf);
    char note[32];
    if (ch == 13) { te_accept(); return; }
    if (ch == 27) {
        te_active = 0;
        status(te_purpose == TE_VALUE ? "no value" : "cancelled");
        return;
    }
    status_set_note("");
    if (ch == 8) {
        if (n) te_buf[n - 1] = 0;
    } else if (ch >= ' ' && ch <= '~') {
        if (te_purpose == TE_SAVE && ch >= 'a' && ch <= 'z') ch -= 32;
        if (te_purpose == TE_SAVE && !name_char(ch)) {
            status_set_note("(letters, digits, _ - .)");
        } else if (n >= te_max) {
            put_str(put_int(put_str(note, "(full: "), te_max), " characters)");
            status_set_note(note);
        } else {
            te_buf[n] = ch;
            te_buf[n + 1] = 0;
        }
    } else {
        status_set_note("(Enter ends, Esc cancels)");
    }
    te_show();
}

/* Zoom about the point under the mouse (the view's middle when the mouse is elsewhere). */
static int clamp_pan(void)
{
    int x = pan_x, y = pan_y, half_w = VIEW_W * zoom / 2, half_h = VIEW_H * zoom / 2;
    if (pan_x < -half_w) pan_x = -half_w;
    if (pan_x > SHEET_W - half_w) pan_x = SHEET_W - half_w;
    if (pan_y < -half_h) pan_y = -half_h;
    if (pan_y > SHEET_H - half_h) pan_y = SHEET_H - half_h;
    pan_x -= (pan_x % zoom + zoom) % zoom;
    pan_y -= (pan_y % zoom + zoom) % zoom;
    return x != pan_x || y != pan_y;
}

static void view_changed(void)
{
    draw_view();
    locate();
    status_info();
}

static void zoom_to(int z)
{
    int fx, fy, sx, sy;
    if (z < 1) { status("1:1 is the closest view"); return; }
    if (z > MAX_ZOOM) { status("1:4 is the farthest view: the deepest divisor"); return; }
    if (in_view) {
        fx = raw_x; fy = raw_y; sx = mouse_x - VIEW_X0; sy = mouse_y - VIEW_Y0;
    } else {
        sx = VIEW_W / 2; sy = VIEW_H / 2;
        fx = pan_x + sx * zoom; fy = pan_y + sy * zoom;
    }
    zoom = z;
    pan_x = fx - sx * z;
    pan_y = fy - sy * z;
    clamp_pan();
    status("");
    view_changed();
}

static void pan(int dx, int dy)
{
    pan_x += dx * (VIEW_W * zoom / 4);
    pan_y += dy * (VIEW_H * zoom / 4);
    clamp_pan();
    status("");
    view_changed();
}

static void pan_checked(int dx, int dy)
{
    int x = pan_x, y = pan_y;
    pan(dx, dy);
    if (x == pan_x && y == pan_y) status("the sheet ends there");
}

/* The arrow keys move the cursor a grid step, and the mouse with it. */
static void step_cursor(int dx, int dy)
{
    int x = cursor_x + dx * SNAP, y = cursor_y + dy * SNAP, sx, sy;
    if (!in_view) { x = snap(pan_x + VIEW_W * zoom / 2); y = snap(pan_y + VIEW_H * zoom / 2); }
    sx = (x - pan_x) / zoom + VIEW_X0;
    sy = (y - pan_y) / zoom + VIEW_Y0;
    if (x < pan_x || y < pan_y || sx >= VIEW_X0 + VIEW_W || sy >= VIEW_Y0 + VIEW_H) {
        status("edge of the view: Ctrl+arrows pan");
        return;
    }
    mouse_x = sx; mouse_y = sy;
    if (have_mouse) {
        r.ax = 4; r.cx = sx; r.dx = sy;
        intr(0x33, &r);
    }
    in_view = 1;
    raw_x = cursor_x = x;
    raw_y = cursor_y = y;
    status_info();
}

static int inside_sheet(int x, int y)
{
    return x >= 0 && y >= 0 && x < SHEET_W && y < SHEET_H;
}

static void drop(void)
{
    struct object *o = &sheet.obj[selected];
    int dx = cursor_x - grab_x, dy = cursor_y - grab_y;
    if (!inside_sheet(o->x + dx, o->y + dy) ||
        ((o->kind == K_WIRE || o->kind == K_BUS) && !inside_sheet(o->x2 + dx, o->y2 + dy))) {
        status("that would leave the sheet: click elsewhere");
        return;
    }
    o->x += dx; o->y += dy;
    if (o->kind == K_WIRE || o->kind == K_BUS) { o->x2 += dx; o->y2 += dy; }
    moving = 0;
    modified = 1;
    draw_view();
    status("moved");
}

static void select_at(int x, int y)
{
    char line[64], *e;
    struct object *o;
    selected = hit_object(x, y, 4 * zoom);
    if (selected < 0) { status("nothing here"); return; }
    o = &sheet.obj[selected];
    e = put_str(line, o->kind == K_LABEL ? o->text : o->ref[0] ? o->ref : kind_names[(int)o->kind]);
    if (o->kind != K_LABEL && o->text[0]) e = put_str(put_str(e, " "), o->text);
    put_str(e, ": M moves, Del deletes");
    status(line);
}

static void add_drawn(struct object *o)
{
    int i = add_object(o);
    if (i < 0) { status("the sheet is full: 160 objects"); wiring = 0; return; }
    draw_object(&sheet.obj[i], 0, 0);
    draw_junctions();
    modified = 1;
}

static void click_sheet(void)
{
    struct object o;
    if (!inside_sheet(cursor_x, cursor_y)) {
        status("outside the sheet: click within its border");
        return;
    }
    if (moving) { drop(); return; }
    o.rot = 0; o.x2 = o.y2 = 0; o.ref[0] = 0; o.text[0] = 0;
    switch (tool) {
    case T_SELECT:
        select_at(raw_x, raw_y);
        break;
    case K_WIRE: case K_BUS:
        if (wiring && (cursor_x != wire_x || cursor_y != wire_y)) {
            o.kind = tool; o.x = wire_x; o.y = wire_y; o.x2 = cursor_x; o.y2 = cursor_y;
            add_drawn(&o);
            status("next corner, or Esc");
        } else if (wiring) {
            wiring = 0;
            status(tool == K_WIRE ? "wire ended" : "bus ended");
            return;
        } else {
            status("click the next corner");
        }
        wire_x = cursor_x; wire_y = cursor_y;
        wiring = 1;
        break;
    case K_LABEL:
        te_x = cursor_x; te_y = cursor_y;
        te_begin("Label", "", TEXT_MAX, TE_LABEL);
        break;
    default:
        o.kind = tool; o.x = cursor_x; o.y = cursor_y; o.rot = rot;
        next_ref(tool, o.ref);
        add_drawn(&o);
        if (kind_has_value(tool) && sheet.obj[sheet.count - 1].kind == tool) {
            te_obj = sheet.count - 1;
            te_begin(o.ref, "", TEXT_MAX, TE_VALUE);
        } else {
            status("placed");
        }
    }
}

static char *menu_items[] = {
    "Select", "Wire", "Bus", "Bus entry", "Resistor", "Capacitor", "Inductor", "Diode",
    "Ground", "Connector", "IC", "Label", "Title", "Value", "Move", "Rotate", "Delete",
    "Zoom in", "Zoom out", "Whole sheet", "Save", "Load", "Picture", "Help", "Quit",
};
static char *menu_keys[] = {
    "S", "W", "B", "E", "R", "C", "L", "D", "G", "J", "U", "A", "T", "V", "M", "Space", "Del",
    "+", "-", "Home", "F2", "F3", "F4", "F1", "Alt+X",
};
static unsigned menu_codes[] = {
    's', 'w', 'b', 'e', 'r', 'c', 'l', 'd', 'g', 'j', 'u', 'a', 't', 'v', 'm', ' ', 0x5300,
    '+', '-', 0x4700, 0x3C00, 0x3D00, 0x3E00, 0x3B00, 0x2D00,
};
#define MENU_ITEMS 25

static void on_key(unsigned k);

static void open_menu(void)
{
    popup_open(menu_items, menu_keys, MENU_ITEMS, mouse_x, mouse_y);
    popup_kind = 1;
    status("menu: Up, Down and Enter, or click; Esc closes");
}

static void open_file_list(void)
{
    int n = list_files(files, 16), i;
    if (n < 0) return;
    if (n == 0) { status("no .SCH sheets on this drive"); return; }
    for (i = 0; i < n; ++i) file_items[i] = files[i];
    popup_open(file_items, 0, n, 240, 120);
    popup_kind = 2;
    status(modified ? "load: the sheet has unsaved changes; Esc keeps it" : "load: choose a sheet; Esc cancels");
}

static void load_named(char *name)
{
    if (load_sheet(name) < 0) return;
    str_copy(file_name, name, 12);
    selected = -1;
    wiring = moving = 0;
    modified = 0;
    draw_view();
    say_count("loaded ", name);
}

static void choose(int i)
{
    int kind = popup_kind;
    popup_close();
    if (i < 0) { status(""); return; }
    if (kind == 1) on_key(menu_codes[i]);
    else load_named(files[i]);
}

static void picture(void)
{
    char name[13], line[40];
    int i;
    for (i = 0; file_name[i] && file_name[i] != '.'; ++i) name[i] = file_name[i];
    put_str(name + i, ".PBM");
    if (export_picture(name) == 0) {
        put_str(put_str(line, "picture written to "), name);
        status(line);
    }
}

static void delete_selected(void)
{
    if (selected < 0) { status("select an object first"); return; }
    delete_object(selected);
    selected = -1;
    moving = 0;
    modified = 1;
    draw_view();
    status("deleted");
}

static void rotate(void)
{
    struct object *o;
    if (tool >= K_ENTRY && tool <= K_IC && !moving) {
        rot = (rot + 1) & 3;
        status("turned a quarter");
        return;
    }
    if (selected < 0 || moving) { status("select a part first"); return; }
    o = &sheet.obj[selected];
    if (o->kind < K_ENTRY || o->kind > K_IC) { status("only parts turn"); return; }
    o->rot = (o->rot + 1) & 3;
    modified = 1;
    draw_view();
    status("turned a quarter");
}

static void escape(void)
{
    if (moving) { moving = 0; status("move cancelled"); }
    else if (wiring) { wiring = 0; status(tool == K_WIRE ? "wire ended" : "bus ended"); }
    else if (tool != T_SELECT) set_tool(T_SELECT);
    else if (selected >= 0) { selected = -1; status(""); }
}

static char tool_letters[] = "swbercldgjua";

static void command(int ch, int scan)
{
    int i;
    if (ch >= 'A' && ch <= 'Z') ch += 32;
    for (i = 0; i < TOOLS; ++i)
        if (ch == tool_letters[i]) { set_tool(i); return; }
    switch (ch) {
    case 't': te_begin("Title", sheet.title, TITLE_MAX, TE_TITLE); return;
    case 'v':
        if (selected >= 0 && (sheet.obj[selected].kind == K_LABEL || kind_has_value(sheet.obj[selected].kind))) {
            te_obj = selected;
            te_begin(sheet.obj[selected].kind == K_LABEL ? "Label" : sheet.obj[selected].ref,
                     sheet.obj[selected].text, TEXT_MAX, TE_EDIT);
        } else {
            status("select a part or a label first");
        }
        return;
    case 'm':
        if (selected < 0) { status("select an object first"); return; }
        moving = 1;
        grab_x = cursor_x; grab_y = cursor_y;
        status("moving: click to drop, Esc cancels");
        return;
    case ' ': rotate(); return;
    case '+': case '=': zoom_to(zoom / 2); return;
    case '-': zoom_to(zoom * 2); return;
    case 13: if (in_view) click_sheet(); return;
    case 27: escape(); return;
    case 0: break;
    default: status("that key does nothing: F1 lists the keys"); return;
    }
    switch (scan) {
    case 0x3B: help_open = 1; show_help(); status("help: any key returns"); return;
    case 0x3C: te_begin("Save as", same_name(file_name, "UNTITLED.SCH") ? "" : file_name, 12, TE_SAVE); return;
    case 0x3D: open_file_list(); return;
    case 0x3E: picture(); return;
    case 0x44: open_menu(); return;
    case 0x48: step_cursor(0, -1); return;
    case 0x50: step_cursor(0, 1); return;
    case 0x4B: step_cursor(-1, 0); return;
    case 0x4D: step_cursor(1, 0); return;
    case 0x73: pan_checked(-1, 0); return;
    case 0x74: pan_checked(1, 0); return;
    case 0x8D: pan_checked(0, -1); return;
    case 0x91: pan_checked(0, 1); return;
    case 0x47: zoom = 2; pan_x = HOME_X; pan_y = HOME_Y; status(""); view_changed(); return;
    case 0x49: zoom_to(zoom / 2); return;
    case 0x51: zoom_to(zoom * 2); return;
    case 0x52: if (in_view) click_sheet(); return;
    case 0x53: delete_selected(); return;
    }
    status("that key does nothing: F1 lists the keys");
}

static void on_key(unsigned k)
{
    int ch = k & 0xFF, scan = k >> 8;
    if (ch == 0xE0) ch = 0;
    if (quit_asked) {
        quit_asked = 0;
        if (ch == 'y' || ch == 'Y') { done = 1; return; }
        if (te_active) te_show();
        else status(before_quit);
        return;
    }
    if (k == 0x2D00) {
        quit_asked = 1;
        str_copy(before_quit, status_text, 63);
        status(modified ? "Quit without saving? y quits, other keys go on" : "Quit SCHED? y quits, other keys go on");
        return;
    }
    if (help_open) {
        help_open = 0;
        status("");
        redraw_all();
        return;
    }
    if (te_active) { te_key(ch); return; }
    if (popup.active) {
        if (scan == 0x48 && !ch) popup_select(popup.sel - 1);
        else if (scan == 0x50 && !ch) popup_select(popup.sel + 1);
        else if (ch == 13) choose(popup.sel);
        else choose(-1);
        return;
    }
    command(ch, scan);
}

static void on_click(int x, int y)
{
    if (quit_asked) { on_key(0); return; }
    if (help_open) { on_key(0x1C0D); return; }
    if (te_active) { status_set_note("(Enter ends, Esc cancels)"); te_show(); return; }
    if (popup.active) { choose(popup_row_at(x, y)); return; }
    if (y <= PALETTE_H) {
        if (x / BUTTON_W < TOOLS) set_tool(x / BUTTON_W);
        else on_key(0x3B00);
        return;
    }
    if (in_view) click_sheet();
}

/* The mouse moved: the arrow follows every pixel, the crosshair and the
   rubber band each grid point. */
static void on_move(int x, int y)
{
    int old_x = cursor_x, old_y = cursor_y, old_in = in_view;
    mouse_x = x; mouse_y = y;
    locate();
    if (popup.active) {
        cursor_off();
        popup_select(popup_row_at(x, y));
        cursor_on();
        return;
    }
    if (cursor_style && old_in == in_view && old_x == cursor_x && old_y == cursor_y) return;
    cursor_off();
    ghost_off();
    if (old_in != in_view || old_x != cursor_x || old_y != cursor_y) status_info();
    ghost_on();
    cursor_on();
}

static void key(unsigned k)
{
    if (k == WAKE_KEY) {
        wake_clear();
        return;
    }
    layers_off();
    on_key(k);
    if (!done) layers_on();
}

static void say(char *text)
{
    r.ax = 0x0900; r.dx = (unsigned)text;
    intr(0x21, &r);
}

/* One look at the mouse and the keyboard; whether anything happened. */
static int poll(void)
{
    int n, x, y, busy = 0;
    if (have_mouse) {
        r.ax = 3;
        intr(0x33, &r);
        if ((int)r.cx != mouse_x || (int)r.dx != mouse_y) { on_move(r.cx, r.dx); busy = 1; }
        r.ax = 5; r.bx = 0;
        intr(0x33, &r);
        n = r.bx; x = r.cx; y = r.dx;
        if (n) {
            on_move(x, y);
            layers_off();
            on_click(x, y);
            layers_on();
            if (done) return 1;
            busy = 1;
        }
        r.ax = 5; r.bx = 1;
        intr(0x33, &r);
        if (r.bx) {
            on_move(r.cx, r.dx);
            layers_off();
            if (quit_asked || help_open) on_key(0);
            else if (popup.active) choose(-1);
            else if (!te_active) open_menu();
            layers_on();
            busy = 1;
        }
    }
    r.ax = 0x1100;
    intr(0x16, &r);
    if (r.flags & ZERO) return busy;
    r.ax = 0x1000;
    intr(0x16, &r);
    key(r.ax);
    return 1;
}

/* Nothing to do: wait in the BIOS for a key, or for the mouse handler's wake-up. */
static void wait_event(void)
{
    r.ax = 0x1000;
    intr(0x16, &r);
    key(r.ax);
}

int main(int argc, char **argv)
{
    int keep = 0, i, max_x = 0, max_y = 0;
    unsigned work_segment = 0;
    unsigned char st = 0xFF;
    char *start_file = 0;
    ds = data_seg();
    for (i = 1; i < argc; ++i) {
        if ((argv[i][0] == '/' || argv[i][0] == '-') && (argv[i][1] == 'k' || argv[i][1] == 'K')) keep = 1;
        else start_file = argv[i];
    }
    ignore_break();
    if (drv_load()) { say("SCHED: cannot load CPT9000.DRV\r\n$"); return 5; }
    drv(S_ATTACH_DISPLAY, 5, ds, &work_segment, MAX_ZOOM, ds, &st);
    if (st) { say("SCHED: not enough memory for the display\r\n$"); return 6; }
    drv(S_OPEN_DISPLAY, 5, ds, &work_segment, MAX_ZOOM, ds, &st);
    drv(S_GET_WORK_BUFFER, 0);
    drv(S_GET_EXTENT, 4, ds, &max_x, ds, &max_y);
    drv(S_SET_COLOUR, 1, 15);
    if (st || drv_dx != work_segment || max_x != SCREEN_W - 1 || max_y != 727 || (drv(S_GET_COLOUR, 0) & 0xFF) != 0x0F) {
        drv(S_CLOSE_DISPLAY, 0);
        say("SCHED: the display is not a 720 x 728 CPT-9000\r\n$");
        return 6;
    }
    r.ax = 0;
    intr(0x33, &r);
    have_mouse = r.ax == 0xFFFF;
    if (have_mouse) {
        r.ax = 4; r.cx = mouse_x; r.dx = mouse_y;
        intr(0x33, &r);
        mouse_wake_install();
    }
    locate();
    status_text[0] = 0;
    if (start_file && load_sheet(start_file) == 0) str_copy(file_name, start_file, 12);
    redraw_all();
    if (!status_text[0]) status(have_mouse ? "SCHED: F1 keys, right button or F10 menu" : "no mouse: the keys do it all (F1)");
    cursor_on();
    while (!done && !drv_fault)
        if (!poll() && !done) wait_event();
    layers_off();
    if (have_mouse) {
        r.ax = 0;
        intr(0x33, &r);
    }
    if (drv_fault) {
        drv(S_CLOSE_DISPLAY, 0);
        say("SCHED: a driver entry left the stack unbalanced\r\n$");
        return 4;
    }
    /* Kept, the picture stays in graphics while the driver's memory goes back to DOS. */
    if (keep) {
        status_final();
        drv(S_DETACH_DISPLAY, 0);
    } else {
        drv(S_CLOSE_DISPLAY, 0);
    }
    return 0;
}
