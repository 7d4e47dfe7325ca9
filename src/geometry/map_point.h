// Logical to screen: subtract the clip window's minimum corner, reduce through
// the ZoomMap while zoom is not 1, add the origin.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/driver.h"
#include "raster/display_memory.h"

namespace cpt::geometry {

struct ScreenPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The screen point of a logical point already clipped to the window. Nothing
// when the point does not land on the display, or its offset lies beyond the
// ZoomMap: the caller then drops the figure instead of writing off the display.
std::optional<ScreenPoint> map_point(driver::Driver& d, int16_t x, int16_t y);

// One dot at the current position plus (dx, dy), clipped and mapped; the
// caller has selected the display. The current position is left alone.
void plot_logical_point(driver::Driver& d, raster::DisplayMemory display, int16_t dx, int16_t dy);

}  // namespace cpt::geometry
