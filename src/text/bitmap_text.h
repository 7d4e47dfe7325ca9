// Text in the 8-by-8 BitmapFont, drawn only at zoom 1, with the baseline's left
// end at the current position, which the text leaves where it was.
//
//   text_cstr ──> copy_to_text_buffer ──> draw_bitmap_string (TextBuffer)
//   text_pstr ──────────────────────────> draw_bitmap_string ──> RasterOps::draw_glyphs, a run at a time
//   show_identity ──> draw_glyph ──> RasterOps::draw_glyphs, one at a time
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/driver/text_buffer.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::text {

void text_cstr(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t x, int16_t y);        // slot 33
void text_cstr_rel(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t dx, int16_t dy);  // slot 34
void text_pstr(driver::Driver& d, platform::FarPtr text, int16_t x, int16_t y);                         // slot 37
void text_pstr_rel(driver::Driver& d, platform::FarPtr text, int16_t dx, int16_t dy);                   // slot 38

// A length-prefixed string with its baseline's left end at the current
// position: refused whole unless zoom is 1 and all eight rows of the cells lie
// in the clip window; characters left of the window are skipped, and the
// first whose cell does not end inside the window's right edge ends the string.
void draw_bitmap_string(driver::Driver& d, const driver::TextBuffer& text);

// One character with its cell's bottom-left pixel at (sx, sy), in screen
// coordinates; a code whose low 7 bits are below 20h draws nothing.
void draw_glyph(driver::Driver& d, uint8_t c, uint16_t sx, uint16_t sy);

}  // namespace cpt::text
