// The crosshair cursor: two bars inverted through invert_rect, so it is
// clipped, zoomed and placed like any figure, and drawing it a second time
// with the same settings takes it off.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::text {

// Centred on the logical point (x, y), each bar s units to either side. Where
// both bars cover the centre it is inverted twice and keeps its colour.
// s 0 or negative draws nothing.
void draw_crosshair(driver::Driver& d, int16_t x, int16_t y, int16_t s);

}  // namespace cpt::text
