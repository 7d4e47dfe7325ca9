// A solid line between two points already mapped to the screen, as the line
// entries hand it to the raster table once it is clipped and mapped.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::geometry {

// A point is one dot; solid_line gets horizontal lines left to right and
// vertical ones top to bottom, the ends exchanged without a branch, as random
// short lines would mispredict one. Precondition: both ends on the display.
inline void ordered_screen_line(const raster::RasterOps& ops, raster::DisplayMemory display, ScreenPoint p0,
                                ScreenPoint p1) {
    // Each end as one word, y above x: of two ends on a row or a column, the
    // lower word is the left or top end.
    const uint32_t a = uint32_t(p0.y) << 16 | p0.x, b = uint32_t(p1.y) << 16 | p1.x;
    if (a == b) {
        ops.plot_pixel(display, p0.x, p0.y);
        return;
    }
    const bool reverse = ((p0.x == p1.x) | (p0.y == p1.y)) & (a > b);
    const uint32_t exchange = (a ^ b) & (0u - uint32_t(reverse));
    const uint32_t first = a ^ exchange, last = b ^ exchange;
    ops.solid_line(display, uint16_t(first), uint16_t(first >> 16), uint16_t(last), uint16_t(last >> 16));
}

// A table that draws any line on the display in either order is handed the
// ends as they are; any other gets them in order. Precondition: both ends on
// the display.
inline void screen_line_on_display(const raster::RasterOps& ops, raster::DisplayMemory display, ScreenPoint p0,
                                   ScreenPoint p1) {
    if (ops.solid_line_on_display) ops.solid_line_on_display(display, p0.x, p0.y, p1.x, p1.y);
    else ordered_screen_line(ops, display, p0, p1);
}

// As above; an end off the display drops the line.
inline void solid_screen_line(const raster::RasterOps& ops, raster::DisplayMemory display, ScreenPoint p0,
                              ScreenPoint p1) {
    if (raster::ends_on_display(p0.x, p0.y, p1.x, p1.y)) screen_line_on_display(ops, display, p0, p1);
}

inline void solid_screen_line(driver::Driver& d, ScreenPoint p0, ScreenPoint p1) {
    solid_screen_line(*d.raster, driver::display(d), p0, p1);
}

}  // namespace cpt::geometry
