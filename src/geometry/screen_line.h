// A solid line between two points already mapped to the screen, as the line
// entries hand it to the raster table once it is clipped and mapped.
#pragma once

#include <utility>

#include "cptdrv/driver/driver.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::geometry {

// A point is one dot; solid_line gets horizontal lines left to right and
// vertical ones top to bottom. An end off the display drops the line.
inline void solid_screen_line(const raster::RasterOps& ops, raster::DisplayMemory display, ScreenPoint p0,
                              ScreenPoint p1) {
    if (!raster::on_display(p0.x, p0.y) || !raster::on_display(p1.x, p1.y)) return;
    if (p0 == p1) {
        ops.plot_pixel(display, p0.x, p0.y);
        return;
    }
    if ((p0.x == p1.x && p0.y > p1.y) || (p0.y == p1.y && p0.x > p1.x)) std::swap(p0, p1);
    ops.solid_line(display, p0.x, p0.y, p1.x, p1.y);
}

inline void solid_screen_line(driver::Driver& d, ScreenPoint p0, ScreenPoint p1) {
    solid_screen_line(*d.raster, driver::display(d), p0, p1);
}

}  // namespace cpt::geometry
