// The dot grid: one dot every spacing logical units over the clip window,
// laid out on the screen (first dot by one division, the rest stepped in
// whole pixels) rather than through the ZoomMap.
//
//   grid ──> grid_offset ──> plot_dot_grid (after one select_display)
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

void grid(driver::Driver& d, uint16_t spacing);                                 // slot 25
void grid_offset(driver::Driver& d, uint16_t spacing, int16_t ox, int16_t oy);  // slot 26

}  // namespace cpt::geometry
