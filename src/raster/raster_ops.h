// RasterMode: the mode-following primitives exist once for OR and once for
// XOR; switching the mode swaps the table the rest of the driver calls through.
#pragma once

#include <array>
#include <cstdint>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

enum class RasterMode : uint8_t { Or, Xor };

// One character cell of the bitmap font: byte i is the row i rows above the
// cell's bottom row, bit 7 its leftmost pixel.
inline constexpr uint16_t kGlyphRows = 8;
using GlyphRows = std::array<uint8_t, kGlyphRows>;

// A character code: the low 7 bits select the glyph, from the first at 20h
// (below it a code has no glyph); bit 7 asks for a bar above the character.
inline constexpr uint8_t kGlyphCodeMask = 0x7F;
inline constexpr uint8_t kFirstGlyphCode = 0x20;
inline constexpr uint8_t kOverbarBit = 0x80;

// A row's run of row_spans (x1 > x2: an empty row).
struct Span {
    uint16_t x1, x2;
};

// One byte of the display and the bits combined into it; for combine_bytes an
// offset from the place the writes are drawn at.
struct ByteWrite {
    uint16_t offset;
    uint8_t mask;
};

// All coordinates are screen coordinates; callers clip and map onto the
// display. A figure with a point off the display (or a block with its corners
// reversed) is dropped whole.
struct RasterOps {
    RasterMode mode;
    // One BitMask byte combined.
    void (*plot_pixel)(DisplayMemory, uint16_t x, uint16_t y);
    // Either end first; every pixel drawn once, from the left or top end.
    void (*solid_line)(DisplayMemory, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
    // The same pixels as solid_line, for ends the caller has tested against
    // the display, in either order, a point included. Null in a table that
    // must see solid_line's calls as they are made (one that logs them).
    void (*solid_line_on_display)(DisplayMemory, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
    void (*pattern_line)(DisplayMemory, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
    // sx1 <= sx2, sy1 <= sy2.
    void (*fill_block)(DisplayMemory, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2);
    // Rows first_row, first_row + 1, ... each with its span drawn as solid_line
    // draws a horizontal line from x1 to x2; empty spans are left out, and so
    // are spans and rows off the display.
    void (*row_spans)(DisplayMemory, uint16_t first_row, const Span* spans, uint16_t count);
    // The dot grid: nx dots a row from x rightwards and ny rows from y down,
    // step pixels apart on both axes; each dot one BitMask combine.
    // step >= 1, x + (nx - 1) * step <= kMaxX, y + (ny - 1) * step <= kMaxY.
    void (*plot_dot_grid)(DisplayMemory, uint16_t x, uint16_t y, uint16_t step, uint16_t nx, uint16_t ny);
    // The glyph writer: count characters in cells 8 pixels apart, the first
    // cell's bottom-left pixel at (sx, sy), the glyph of code k at
    // font[k - 20h]. Each glyph row, on sy down to sy - 7, is one whole-byte
    // combine (two when sx is not a multiple of 8); bit 7 of a code adds FFh
    // on row sy - 9 the same way; a code below 20h leaves its cell alone.
    // A cell off the display is dropped; a bar above row 0 is left out.
    void (*draw_glyphs)(DisplayMemory, const GlyphRows* font, const uint8_t* codes, uint16_t count, uint16_t sx,
                        uint16_t sy);
    // The bitmap row writer: rows of bytes source bytes (back to back), each
    // source byte combined at its pixel position, the first at (sx, sy).
    void (*blit_rows)(DisplayMemory, const uint8_t* source, uint16_t rows, uint16_t bytes, uint16_t sx, uint16_t sy);
    // A shape kept as the bytes it changes: each write's mask combined into
    // the byte at base + offset (mod 2^16) of the display segment, in order.
    // Not tested per write: the caller puts the shape whole on the display.
    void (*combine_bytes)(DisplayMemory, uint16_t base, const ByteWrite* writes, uint16_t count);
};

const RasterOps& raster_ops(RasterMode mode);

// The dot primitive: plot_pixel's combine, into the display the caller's loop
// selected once (driver::select_display) instead of once a dot.
inline void plot_dot(const RasterOps& ops, DisplayMemory display, uint16_t x, uint16_t y) {
    ops.plot_pixel(display, x, y);
}

}  // namespace cpt::raster
