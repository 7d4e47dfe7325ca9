/* SKETCH.COM: a small drawing program in C. It loads the driver, opens the
 * display and draws what the keyboard and the mouse say until Esc:
 *   - the crosshair cursor follows the mouse;
 *   - with the left button held, lines follow the mouse;
 *   - a right click fills a 9 x 9 square where it happens;
 *   - the arrow keys draw 16-pixel strokes from the pen, which starts at the
 *     last left press; Tab moves the pen without drawing;
 *   - a typed character is written at the pen and the pen moves on.
 * The cursor is taken off the display before each drawing and put back
 * after it: where it was, the driver puts back what it covered.
 * Ends with exit code 0 at Esc, leaving what it drew on the display. */

int key_ready();
int key_read();
int mouse();
int drv_load();
int drv_call();

#define OPEN_DISPLAY 0
#define SET_CLIP 11
#define PLACE_CURSOR 13
#define SET_CURSOR_STYLE 14
#define LINE 28
#define TEXT_CSTR 33
#define FILL_RECT 44

static unsigned work_segment;
static unsigned char status;
static int args[6];

static int call2(slot, a, b) int slot, a, b;
{
    args[0] = a; args[1] = b;
    return drv_call(slot, 2, args);
}

static int call3(slot, a, b, c) int slot, a, b, c;
{
    args[0] = a; args[1] = b; args[2] = c;
    return drv_call(slot, 3, args);
}

static int call4(slot, a, b, c, d) int slot, a, b, c, d;
{
    args[0] = a; args[1] = b; args[2] = c; args[3] = d;
    return drv_call(slot, 4, args);
}

static int cursor_shown, cursor_x, cursor_y;

/* The cursor off the display, before drawing. */
static void hide_cursor()
{
    if (!cursor_shown) return;
    call3(PLACE_CURSOR, 0, cursor_x, cursor_y);
    cursor_shown = 0;
}

static void draw4(slot, a, b, c, d) int slot, a, b, c, d;
{
    hide_cursor();
    call4(slot, a, b, c, d);
}

static unsigned data_segment()
{
#asm
    mov ax,ds
#endasm
}

static void text(s, x, y) char *s; int x, y;
{
    args[0] = 80; args[1] = (int)data_segment(); args[2] = (int)s; args[3] = x; args[4] = y;
    drv_call(TEXT_CSTR, 5, args);
}

int main()
{
    int buttons, x, y, last_x, last_y, pen_x, pen_y, count, px, py, key, ch;
    char letter[2];
    if (drv_load()) return 5;
    args[0] = (int)data_segment(); args[1] = (int)&work_segment; args[2] = 1;
    args[3] = (int)data_segment(); args[4] = (int)&status;
    drv_call(OPEN_DISPLAY, 5, args);
    call4(SET_CLIP, 0, 0, 719, 727);
    call2(SET_CURSOR_STYLE, 1, 12);
    text("SKETCH: mouse and keys", 8, 20);
    call4(LINE, 0, 28, 719, 28);

    buttons = x = y = 0;
    mouse(0, &buttons, &x, &y);
    mouse(3, &buttons, &x, &y);
    last_x = pen_x = x;
    last_y = pen_y = y;
    letter[1] = 0;
    for (;;) {
        key = key_ready();
        if (key) {
            key = key_read();
            ch = key & 0xFF;
            if (ch == 27) break;
            if (key == 0x4800) { draw4(LINE, pen_x, pen_y, pen_x, pen_y - 16); pen_y -= 16; }
            else if (key == 0x5000) { draw4(LINE, pen_x, pen_y, pen_x, pen_y + 16); pen_y += 16; }
            else if (key == 0x4B00) { draw4(LINE, pen_x, pen_y, pen_x - 16, pen_y); pen_x -= 16; }
            else if (key == 0x4D00) { draw4(LINE, pen_x, pen_y, pen_x + 16, pen_y); pen_x += 16; }
            else if (ch == 9) pen_x += 32;
            else if (ch >= 32 && ch < 127) {
                letter[0] = (char)ch;
                hide_cursor();
                text(letter, pen_x, pen_y);
                pen_x += 10;
            }
        }
        mouse(3, &buttons, &x, &y);
        if ((buttons & 1) && (x != last_x || y != last_y)) draw4(LINE, last_x, last_y, x, y);
        last_x = x;
        last_y = y;
        count = 0;  /* the left button's presses: the pen goes to the last */
        mouse(5, &count, &px, &py);
        if (count) { pen_x = px; pen_y = py; }
        count = 1;  /* the right button's: a square each */
        mouse(5, &count, &px, &py);
        if (count) draw4(FILL_RECT, px - 4, py - 4, px + 4, py + 4);
        if (!cursor_shown || x != cursor_x || y != cursor_y) {
            call3(PLACE_CURSOR, 1, x, y);
            cursor_shown = 1;
            cursor_x = x;
            cursor_y = y;
        }
    }
    return 0;
}
