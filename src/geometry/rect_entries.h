// Entries 43 to 45: rectangles in logical coordinates, clipped once at their
// corners, mapped, and handed to a block routine.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

void clear_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);   // 43
void fill_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);    // 44, follows RasterMode
void invert_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // 45

}  // namespace cpt::geometry
