// Sized text: size 1 at zoom 1 goes to the bitmap font, everything else is
// drawn in the StrokeFont, each stroke scaled by |size| and drawn through
// line_rel, so it is clipped, zoomed and placed like any line. A negative size
// stacks the characters in a column. The current position ends at the start.
// A character wholly inside the window at zoom 1 needs no clipping: its
// strokes go straight to the screen, as line_rel would draw them, and when it
// also lies on the display and is small, as the bytes kept of its first drawing.
//
//   text_cstr_sized ──> copy_to_text_buffer ──> text_pstr_sized (TextBuffer)
//   text_pstr_sized ──> marker | text_pstr (bitmap) | draw_stroke_string
//   draw_stroke_string ──> draw_kept (combine_bytes) | draw_listed_char
//   draw_listed_char ──> draw_and_keep_glyph | draw_screen_list (solid_screen_line) | line_from
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/driver/text_buffer.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::text {

// A length-prefixed string of length 0 followed by this byte is the marker:
// the next stroke string starts in the alternate symbols.
inline constexpr uint8_t kAltSymbolMarker = 0xFF;

void text_cstr_sized(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t x, int16_t y,
                     int16_t size);  // slot 35
void text_cstr_sized_rel(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t dx, int16_t dy,
                         int16_t size);                                                                    // slot 36
void text_pstr_sized(driver::Driver& d, platform::FarPtr text, int16_t x, int16_t y, int16_t size);        // slot 39
void text_pstr_sized_rel(driver::Driver& d, platform::FarPtr text, int16_t dx, int16_t dy, int16_t size);  // slot 40

// The string in the StrokeFont with the first character's origin at the
// current position; the position returns there and alt_symbol_flag is cleared.
void draw_stroke_string(driver::Driver& d, const driver::TextBuffer& text, int16_t size);

}  // namespace cpt::text
