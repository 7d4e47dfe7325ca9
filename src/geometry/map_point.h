// Logical to screen: subtract the clip window's minimum corner, reduce through
// the ZoomMap while zoom is not 1, add the origin.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/driver/driver.h"
#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::geometry {

struct ScreenPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The screen point of a logical point already clipped to the window. Nothing
// when the point does not land on the display, or its offset lies beyond the
// ZoomMap: the caller then drops the figure instead of writing off the display.
// Inline: every figure maps its points through here, and an out-of-line
// optional of two words comes back through memory at some cost per point.
inline std::optional<ScreenPoint> map_point(driver::Driver& d, int16_t x, int16_t y) {
    const driver::DrawingState& s = d.state;
    uint16_t i = uint16_t(x - s.clip_xmin);
    uint16_t j = uint16_t(y - s.clip_ymin);
    if (s.zoom != 1) {
        const std::optional<uint16_t> zi = zoom_lookup(d, i);
        const std::optional<uint16_t> zj = zoom_lookup(d, j);
        if (!zi || !zj) return std::nullopt;
        i = *zi;
        j = *zj;
    }
    const ScreenPoint p{uint16_t(i + s.origin_x), uint16_t(j + s.origin_y)};
    if (!raster::on_display(p.x, p.y)) return std::nullopt;
    return p;
}

// One dot at the current position plus (dx, dy), clipped and mapped; the
// caller has selected the display. The current position is left alone.
void plot_logical_point(driver::Driver& d, raster::DisplayMemory display, int16_t dx, int16_t dy);

}  // namespace cpt::geometry
