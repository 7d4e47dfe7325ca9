// place_cursor
//   crosshair   draw_crosshair again to take it off; draw_crosshair to show it
//   arrow       restore_arrow to take it off; placement tests, then draw_arrow
// set_cursor_style
//   place_cursor(0, 0, 0), then the new kind and half-length
#include "cptdrv/text/cursor_entries.h"

#include <optional>

#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/text/arrow_cursor.h"
#include "cptdrv/text/crosshair.h"

namespace cpt::text {

namespace {

// The arrow has no screen position when its offset from the window corner is
// negative or beyond the ZoomMap.
std::optional<uint16_t> arrow_offset(driver::Driver& d, int16_t offset) {
    if (offset < 0) return std::nullopt;
    if (d.state.zoom == 1) return uint16_t(offset);
    return geometry::zoom_lookup(d, uint16_t(offset));
}

void show_arrow(driver::Driver& d, int16_t x, int16_t y) {
    driver::DrawingState& s = d.state;
    const std::optional<uint16_t> i = arrow_offset(d, int16_t(x - s.clip_xmin));
    const std::optional<uint16_t> j = arrow_offset(d, int16_t(y - s.clip_ymin));
    if (!i || !j) return;
    // Screen positions as signed values: all 8 columns on the display, and the
    // hot spot above the last row, which the arrow never covers. A negative
    // position (from a negative origin) hides the arrow too.
    const int32_t sx = int16_t(*i + s.origin_x), sy = int16_t(*j + s.origin_y);
    if (sx < 0 || sx + 7 > raster::kMaxX) return;
    if (sy < 0 || sy >= raster::kMaxY) return;
    constexpr int32_t kFullRowsBelow = raster::kMaxY - driver::kCursorRows;  // 712
    const uint8_t rows = sy < kFullRowsBelow ? driver::kCursorRows : uint8_t(raster::kMaxY - sy);
    draw_arrow(d, rows, uint16_t(sx), uint16_t(sy));
    s.cursor_shown = 1;
}

}  // namespace

void place_cursor(driver::Driver& d, uint16_t visible, int16_t x, int16_t y) {
    driver::DrawingState& s = d.state;
    const bool show = uint8_t(visible) != 0;
    if (s.crosshair_mode != 0) {
        if (s.cursor_shown == 1) {
            draw_crosshair(d, s.cursor_x, s.cursor_y, s.crosshair_size);
            s.cursor_shown = 0;
        }
        if (!show) return;
        s.cursor_x = x;
        s.cursor_y = y;
        draw_crosshair(d, x, y, s.crosshair_size);
        s.cursor_shown = 1;
        return;
    }
    if (s.cursor_shown == 1) {
        restore_arrow(d);
        s.cursor_shown = 0;
    }
    if (show) show_arrow(d, x, y);
}

void set_cursor_style(driver::Driver& d, uint16_t crosshair, int16_t half_length) {
    place_cursor(d, 0, 0, 0);
    d.state.crosshair_mode = uint8_t(crosshair);
    d.state.crosshair_size = half_length;
}

}  // namespace cpt::text
