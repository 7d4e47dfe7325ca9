#include "cptdrv/script/entry_docs.h"

#include <string>

#include "cptdrv/script/messages.h"

namespace cpt::script {

namespace {

// Coordinates are logical pixels (before the origin and the zoom divisor) unless
// an argument says "screen"; a signed word is -32768..32767, an unsigned one 0..65535.
constexpr std::array<EntryDoc, frame::kSlotCount> kDocs{{
    {"open_display",
     "Attaches the display (as attach_display) and, the first time, switches it from text to the 720 x 728 graphics "
     "display; resets the zoom divisor to 1 and the raster mode to OR. Call it first: nothing is drawn on a display "
     "in text mode.",
     "work_segment: receives the WorkBuffer's segment when there is a WorkBuffer at the end of the call\n"
     "max_zoom: the largest zoom divisor the host will use; it sizes the ZoomMap\n"
     "status: receives the outcome byte: 0 when there is a WorkBuffer (a refused ZoomMap is not reported here), "
     "else the DOS error code with which the WorkBuffer was refused",
     "the word 0, always"},
    {"close_display",
     "Returns the display to text mode if open_display switched it to graphics, then detaches (as detach_display).", "",
     ""},
    {"attach_display",
     "Takes the ZoomMap and the 16 KiB WorkBuffer from the top of DOS memory, without switching the display.",
     "work_segment: receives the WorkBuffer's segment when there is a WorkBuffer at the end of the call, unless the "
     "ZoomMap was refused\n"
     "max_zoom: the largest zoom divisor the host will use; it sizes the ZoomMap\n"
     "status: receives the outcome byte: 0 when both blocks were had (max_zoom 1 asks for no ZoomMap), 8 when the "
     "ZoomMap was refused (the WorkBuffer is then not asked for), else the DOS error code with which the WorkBuffer "
     "was refused",
     "the word 0, always"},
    {"detach_display", "Gives the ZoomMap and the WorkBuffer back to DOS.", "", ""},
    {"get_work_buffer", "Tells where the WorkBuffer is.", "",
     "a far pointer, offset 0000h; segment 0 when there is no WorkBuffer"},
    {"show_identity", "Draws the driver's name and version line in the bitmap font.", "", ""},
    {"get_extent", "Reports the largest screen coordinates.",
     "max_x: receives 719\n"
     "max_y: receives 727",
     ""},
    {"get_colour", "Tells the colour byte.", "", "a byte, 00h or 0Fh"},
    {"set_colour", "Sets the colour from an index.", "index: 0..15 in its low byte; a larger index changes nothing",
     ""},
    {"get_zoom", "Tells the zoom divisor.", "", "the zoom divisor, a word"},
    {"set_zoom",
     "Sets the zoom divisor: logical coordinates are divided by it on the way to the screen. The ZoomMap is rebuilt "
     "when the divisor changes.",
     "divisor: 1 for no zoom; at most the max_zoom given to attach_display", ""},
    {"set_clip",
     "Sets the clip window, inclusive, in logical coordinates; the values are stored as given, never reordered. The "
     "window starts as (0,0)-(0,0), so a script that draws without set_clip sees at most one pixel.",
     "xmin: the left edge\n"
     "ymin: the top edge\n"
     "xmax: the right edge\n"
     "ymax: the bottom edge",
     ""},
    {"set_origin", "Sets the screen origin: the screen pixel on which the clip window's top-left corner lands.",
     "x: the origin's x\n"
     "y: the origin's y",
     ""},
    {"place_cursor",
     "Takes the cursor off the display if it is shown, then, if visible is nonzero, draws the cursor of the current "
     "style (arrow or crosshair) at (x, y).",
     "visible: nonzero in its low byte to show the cursor\n"
     "x: the cursor's x (the arrow's hot spot, or the crosshair's centre)\n"
     "y: the cursor's y",
     ""},
    {"set_cursor_style", "Hides the cursor, then chooses its style; it stays hidden until the next place_cursor.",
     "crosshair: nonzero in its low byte for the crosshair, 0 for the arrow\n"
     "half_length: the crosshair's half length, in logical pixels",
     ""},
    {"save_state", "Copies the colour, zoom divisor, current position, clip window and origin into the one save slot.",
     "", ""},
    {"restore_state", "Copies the save slot back into the drawing state.", "", ""},
    {"thick_arc",
     "Draws a filled arc of a ring: between the circle of the given radius and one width - 1 larger, from the ray "
     "through the start point to the ray through the end point. It is clipped, zoomed and drawn in the raster mode "
     "like a line, and uses the WorkBuffer for its rows.",
     "cx: the centre's x\n"
     "cy: the centre's y\n"
     "start_x: x of a point on the ray the arc begins on\n"
     "start_y: y of that point\n"
     "end_x: x of a point on the ray the arc ends on\n"
     "end_y: y of that point\n"
     "radius: the inner radius, in logical pixels\n"
     "width: the ring's width in pixels, made odd (0 becomes 1, 2 becomes 3)",
     ""},
    {"reserved_entry", "Takes three words and does nothing.",
     "w1: ignored\n"
     "w2: ignored\n"
     "w3: ignored",
     ""},
    {"bus_line",
     "Draws a bus line, three parallel strokes, from (x1, y1) to (x2, y2), which becomes the current position.",
     "x1: the start's x\n"
     "y1: the start's y\n"
     "x2: the end's x\n"
     "y2: the end's y",
     ""},
    {"bus_line_rel", "Draws a bus line from the current position by (dx, dy); its end becomes the current position.",
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"oval", "Draws an oval (a circle when a = b) about a centre, its outline or filled; the current position moves.",
     "cx: the centre's x\n"
     "cy: the centre's y\n"
     "a: the half width, in logical pixels\n"
     "b: the half height, in logical pixels\n"
     "flag: 0 in its low byte for the outline, any other value for the filled figure",
     ""},
    {"oval_rel", "Draws an oval about the current position moved by (dx, dy); otherwise as oval.",
     "dx: the centre's offset in x from the current position\n"
     "dy: the centre's offset in y\n"
     "a: the half width, in logical pixels\n"
     "b: the half height, in logical pixels\n"
     "flag: 0 in its low byte for the outline, any other value for the filled figure",
     ""},
    {"styled_line", "Draws a patterned (dashed) line from (x1, y1) to (x2, y2), which becomes the current position.",
     "x1: the start's x\n"
     "y1: the start's y\n"
     "x2: the end's x\n"
     "y2: the end's y",
     ""},
    {"styled_line_rel",
     "Draws a patterned line from the current position by (dx, dy); its end becomes the current position.",
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"grid", "Draws a dot grid over the clip window, its first dot at the window's corner.",
     "spacing: the distance between dots, in logical pixels", ""},
    {"grid_offset", "Draws a dot grid over the clip window with its dots shifted by a phase offset.",
     "spacing: the distance between dots, in logical pixels\n"
     "ox: the phase offset in x\n"
     "oy: the phase offset in y",
     ""},
    {"plot_points",
     "Plots dots: the first point of the list is absolute, every later one an offset from the first. The current "
     "position does not change.",
     "count: how many points to plot\n"
     "points: the points as [x,y,x,y,...], signed words",
     ""},
    {"line", "Draws a solid line from (x1, y1) to (x2, y2), which becomes the current position, drawn or not.",
     "x1: the start's x\n"
     "y1: the start's y\n"
     "x2: the end's x\n"
     "y2: the end's y",
     ""},
    {"line_rel", "Draws a solid line from the current position by (dx, dy); its end becomes the current position.",
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"move_to", "Sets the current position.",
     "x: the new x\n"
     "y: the new y",
     ""},
    {"move_rel", "Moves the current position by (dx, dy), wrapping at 16 bits.",
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"draw_bitmap",
     "Draws a host bitmap (one bit a pixel, rows of whole bytes, the leftmost pixel in bit 7) at an offset from the "
     "current position, after an optional turn or mirror. A bitmap pixel is one screen pixel at any zoom; the clip "
     "window cuts it in whole bytes and rows.",
     "bitmap: the bitmap's bytes, bytes:HEX\n"
     "rows: rows to draw, as the bitmap stands after the transform\n"
     "bytes_per_row: bytes a row, as the bitmap stands after the transform\n"
     "dx: the top-left pixel's offset in x from the current position\n"
     "dy: its offset in y\n"
     "src_last_x: the stored bitmap's width - 1 (read only with a transform)\n"
     "src_last_y: the stored bitmap's height - 1 (read only with a transform)\n"
     "transform: low byte 0 as stored, 1 quarter turn counter-clockwise, 2 half turn, 3 quarter turn clockwise, "
     "4-7 the same after a left-to-right mirror",
     ""},
    {"text_cstr", "Moves the current position to (x, y) and, at zoom 1 only, draws the text in the 8 x 8 bitmap font.",
     "max_len: one less than the most characters taken from the text (at most 255 are)\n"
     "text: the text, NUL-terminated\n"
     "x: the text's x\n"
     "y: the text's y",
     ""},
    {"text_cstr_rel", "As text_cstr, at the current position moved by (dx, dy).",
     "max_len: one less than the most characters taken from the text (at most 255 are)\n"
     "text: the text, NUL-terminated\n"
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"text_cstr_sized",
     "Moves the current position to (x, y) and draws the text at a size: size 1 at zoom 1 in the bitmap font, any "
     "other size or zoom in the stroke font, scaled, clipped and zoomed like lines; size 0 draws nothing.",
     "max_len: one less than the most characters taken from the text (at most 255 are)\n"
     "text: the text, NUL-terminated\n"
     "x: the text's x\n"
     "y: the text's y\n"
     "size: the font size, signed",
     ""},
    {"text_cstr_sized_rel", "As text_cstr_sized, at the current position moved by (dx, dy).",
     "max_len: one less than the most characters taken from the text (at most 255 are)\n"
     "text: the text, NUL-terminated\n"
     "dx: the offset in x\n"
     "dy: the offset in y\n"
     "size: the font size, signed",
     ""},
    {"text_pstr", "Moves the current position to (x, y) and, at zoom 1 only, draws the text in the 8 x 8 bitmap font.",
     "text: the text, length-prefixed\n"
     "x: the text's x\n"
     "y: the text's y",
     ""},
    {"text_pstr_rel", "As text_pstr, at the current position moved by (dx, dy).",
     "text: the text, length-prefixed\n"
     "dx: the offset in x\n"
     "dy: the offset in y",
     ""},
    {"text_pstr_sized",
     "Draws the text at (x, y) at a size, in the bitmap font at size 1 and zoom 1, in the stroke font otherwise. "
     "The marker string (length 0, then the byte FFh) draws nothing: it makes the first character of the next stroke "
     "text, when below 20h, a symbol of the alternate set.",
     "text: the text, length-prefixed\n"
     "x: the text's x\n"
     "y: the text's y\n"
     "size: the font size, signed",
     ""},
    {"text_pstr_sized_rel", "As text_pstr_sized, at the current position moved by (dx, dy), without the marker test.",
     "text: the text, length-prefixed\n"
     "dx: the offset in x\n"
     "dy: the offset in y\n"
     "size: the font size, signed",
     ""},
    {"wide_line",
     "Draws a line of odd width from (x1, y1) to (x2, y2), which becomes the current position: its outline, or the "
     "filled figure with square or rounded ends.",
     "x1: the start's x\n"
     "y1: the start's y\n"
     "x2: the end's x\n"
     "y2: the end's y\n"
     "width: the width in pixels, made odd\n"
     "flag: low byte 0 the outline, 2 filled with rounded ends, any other value filled with square ends",
     ""},
    {"wide_line_rel", "As wide_line, from the current position by (dx, dy).",
     "dx: the offset in x\n"
     "dy: the offset in y\n"
     "width: the width in pixels, made odd\n"
     "flag: low byte 0 the outline, 2 filled with rounded ends, any other value filled with square ends",
     ""},
    {"clear_rect", "Clears a rectangle, edges included, whatever the raster mode.",
     "x1: the left edge\n"
     "y1: the top edge\n"
     "x2: the right edge\n"
     "y2: the bottom edge",
     ""},
    {"fill_rect", "Fills a rectangle, edges included, in the raster mode: set in OR mode, complemented in XOR mode.",
     "x1: the left edge\n"
     "y1: the top edge\n"
     "x2: the right edge\n"
     "y2: the bottom edge",
     ""},
    {"invert_rect", "Complements a rectangle, edges included, whatever the raster mode.",
     "x1: the left edge\n"
     "y1: the top edge\n"
     "x2: the right edge\n"
     "y2: the bottom edge",
     ""},
    {"set_xor_mode",
     "Switches the raster mode to XOR: what is drawn complements the pixels; drawing twice restores them.", "", ""},
    {"set_or_mode", "Switches the raster mode to OR: what is drawn sets the pixels.", "", ""},
    {"set_xor_mode", "The same routine as slot 46.", "", ""},
    {"save_area",
     "Saves a rectangle of the screen into the WorkBuffer, for one restore_area. The rectangle's rows times its "
     "bytes must fit the 16,384 bytes of the WorkBuffer.",
     "x1: the left edge, screen pixels\n"
     "y1: the top edge, screen pixels\n"
     "x2: the right edge, screen pixels\n"
     "y2: the bottom edge, screen pixels",
     ""},
    {"restore_area", "Puts the saved rectangle back on the screen, once.", "", ""},
    {"read_rows", "Copies display rows into the WorkBuffer and reports where they are.",
     "first_row: the first screen row, 0..727\n"
     "count: how many rows, 1..182\n"
     "report: receives the rows' offset, segment and 90, the bytes a row",
     ""},
}};

// Each description belongs to the slot of the same name, and names that slot's
// arguments in its order: the descriptions cannot drift from the EntryTable.
constexpr bool same_words(std::string_view listed, std::string_view lines) {
    for (;;) {
        const size_t blank = listed.find(' ');
        const std::string_view name = listed.substr(0, blank);
        const size_t colon = lines.find(':');
        if (name.empty()) return lines.empty();
        if (colon == std::string_view::npos || lines.substr(0, colon) != name) return false;
        const size_t end = lines.find('\n');
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        listed = blank == std::string_view::npos ? std::string_view() : listed.substr(blank + 1);
    }
}

constexpr bool docs_match_table() {
    for (size_t i = 0; i < kDocs.size(); ++i) {
        const frame::EntryInfo& e = frame::kEntryTable[i];
        if (kDocs[i].name != e.name || !same_words(e.arg_names, kDocs[i].arguments)) return false;
    }
    return true;
}
static_assert(docs_match_table(), "an entry's description names another entry or other arguments than the EntryTable");

}  // namespace

const std::array<EntryDoc, frame::kSlotCount> kEntryDocs = kDocs;

void write_entry_doc(std::ostream& out, int slot) {
    const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
    const EntryDoc& d = kDocs[size_t(slot)];
    out << "### " << e.name << "\n\n";
    out << "Slot " << slot << ", " << unsigned(e.arg_bytes) << " bytes of arguments, result: " << result_text(e.result)
        << ".\n\n"
        << d.does << "\n\n";
    out << "    " << e.name;
    for (size_t i = 0; i < e.args.size(); ++i) out << ' ' << frame::arg_name(e, i);
    out << "\n\n";
    std::string_view lines = d.arguments;
    for (size_t i = 0; i < e.args.size(); ++i) {
        const size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        const size_t colon = line.find(':');
        out << "- `" << line.substr(0, colon) << "` (" << kind_text(e.args[i]) << "):" << line.substr(colon + 1)
            << "\n";
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    if (!e.args.empty()) out << "\n";
    if (!d.result.empty()) out << "Result: " << d.result << ".\n\n";
}

}  // namespace cpt::script

namespace cpt::script {

namespace {

constexpr std::string_view kLanguage = R"(# The script language

Written by `cptdraw --reference` from the entry table and the descriptions
beside it (src/script/entry_docs.cpp); a test fails when this file and they
disagree. Regenerate it with `build/tools/cptdraw --reference > docs/script.md`.

A script is a text file of driver calls that `cptdraw`, `cptdiff`, `cptview`
and `cptcom` run, and that `cptdos --record` writes. One call or directive a
line; `#` starts a comment that runs to the end of the line; blank lines are
ignored. A line ends with LF, CR LF or a CR alone.

    # a line across the display, and a filled box in XOR mode
    set_clip 0 0 719 727
    line 0 0 719 727
    set_xor_mode
    fill_rect 100 100 199 149

## Calls

`ENTRY ARG...` calls an entry by name with its arguments in the host's order
(the order below). The first call loads the driver with the host marker
A55Ah, unless `@load` did. Each call prints one result line: the entry's name,
its result when it has one, and the values its out-pointers received.

`slot N WORD...` calls slot N with raw words in push order (a far pointer as
its segment, then its offset), for the calls no name fits.

## Arguments

| form | written | for |
|---|---|---|
| word | `12`, `-5`, `0x2D0` | a signed word is -32768..32767, an unsigned one 0..65535; either takes -32768..65535 and keeps the value modulo 65536 |
| out-pointer | `_` | host memory the entry writes into (a word, a byte, or the 6-byte read-back record), zero-filled before the call; the result line shows what it received |
| string | `"text"` | NUL-terminated or length-prefixed as the entry takes it; escapes `\\` `\"` `\n` `\r` `\t` `\xHH` |
| bytes | `bytes:0FF0A5` | pairs of hex digits, no separators (bitmaps) |
| point list | `[x,y,x,y,...]` | signed words, pairs, placed in host memory |

A far-pointer value is written `SSSS:OOOO` in hexadecimal, as result lines
print one and `@peek` takes one.

## Directives

| line | does |
|---|---|
| `@load MARKER` | the load handshake with the given host marker (A55Ah quiet, A55Bh prints the banner) |
| `@state` | prints the drawing state, field by field |
| `@console` | prints what the driver wrote to the console so far |
| `@peek WHERE N` | prints N bytes from `SSSS:OOOO`, `display:OOOO`, `workbuf:OOOO` or `zoommap:OOOO` |

## Coordinates, the clip window and what "nothing drawn" means

Figures take logical coordinates. What lies outside the clip window
(`set_clip`, logical, inclusive) is not drawn; a point inside it lands on the
screen at its offset from the window's top-left corner, divided by the zoom
divisor (`set_zoom`, through the ZoomMap), plus the origin (`set_origin`).
The screen is 720 x 728 pixels, (0,0) at the top left, (719,727) at the
bottom right.

The clip window starts as (0,0)-(0,0), a single point: a script that never
calls `set_clip` draws at most the logical point (0,0), and nothing at all for
most figures. A figure drawn wholly outside the window, or one whose points
map off the display, changes nothing and is no error: the entry returns as
usual, and the display is as before. `cptdraw` warns on standard error about
such calls, once for each kind with their count (`--quiet` keeps it silent).

## Entries

)";

}  // namespace

void write_reference(std::ostream& out) {
    out << kLanguage;
    for (int slot = 0; slot < frame::kSlotCount; ++slot) write_entry_doc(out, slot);
}

}  // namespace cpt::script
