// Stroke characters kept whole. At zoom 1 a character with no stroke clipped
// or dropped changes the display the same way wherever its pen starts, for
// the same list, scale, bit of the start within its byte and raster mode:
// the same lines moved by whole bytes and rows are the same pixels moved.
// Such a character is drawn once into the GlyphCache's dark scratch display,
// through the raster table of the mode, and kept as the bytes it changed
// there: in OR mode the union of its strokes' pixels, in XOR mode the pixels
// its strokes drew an odd number of times, which is what the strokes one by
// one leave on any display. After that it is one combine_bytes call.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/driver/glyph_cache.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/text/stroke_font.h"

namespace cpt::text {

// Kept characters reach at most this many pixels from their box's left to
// its right and from its top to its bottom; larger ones are drawn stroke by stroke.
inline constexpr int kMaxKeptExtent = 64;
static_assert(kMaxKeptExtent <= INT8_MAX, "a kept box is held in int8");

// A stroke list and what tells it apart: its code, from 80h for AltStrokeIndex.
struct StrokeGlyph {
    const uint16_t* words;
    StrokeBox box;
    uint8_t id;
};
inline constexpr uint8_t kAltGlyphId = 0x80;

// A glyph's key: bits 0-7 its id, 8-10 its start's x mod 8 on the screen
// (its phase), 11 the mode, 12-19 the scale. glyph_key_base is the part a
// string's characters share.
inline constexpr int kPhaseShift = 8;
inline constexpr uint32_t kPhaseMask = 7;
inline constexpr int kModeShift = 11;
inline constexpr int kScaleShift = 12;
constexpr uint32_t glyph_key_base(raster::RasterMode mode, int scale) {
    return uint32_t(mode) << kModeShift | uint32_t(scale) << kScaleShift;
}
constexpr uint32_t glyph_key(uint32_t base, uint8_t id, uint16_t sx) {
    return base | (sx & kPhaseMask) << kPhaseShift | id;
}
constexpr uint8_t glyph_phase(uint32_t key) { return uint8_t(key >> kPhaseShift & kPhaseMask); }

// Whether a kept glyph drawn from screen point start lies on the display.
inline bool kept_on_display(const driver::KeptGlyph& g, geometry::ScreenPoint start) {
    return start.x + g.x_min >= 0 && start.x + g.x_max <= raster::kMaxX && start.y + g.y_min >= 0 &&
           start.y + g.y_max <= raster::kMaxY;
}

// A kept glyph's bytes combined with its start at screen point start.
inline void draw_kept(driver::Driver& d, const driver::KeptGlyph& g, geometry::ScreenPoint start) {
    if (g.count != 0)
        d.raster->combine_bytes(driver::display(d), raster::screen_address(start.x, start.y).offset, g.writes, g.count);
}

// At zoom 1, scale below 256, the list's start at screen point start:
// draws the list as its strokes would draw it and keeps it, when its box
// scaled from start lies on the display and within kMaxKeptExtent.
// Otherwise draws nothing and is false.
bool draw_and_keep_glyph(driver::Driver& d, const StrokeGlyph& g, int scale, geometry::ScreenPoint start);

}  // namespace cpt::text
