// Entries 13 and 14: the one cursor the driver keeps on the display for the
// host, a crosshair or an arrow, shown, moved and taken off without redrawing.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::text {

// Takes the cursor off if it is shown, in the kind in force, then draws the
// current kind at the logical point (x, y) when the low byte of visible is
// nonzero. The arrow is shown only where all of it lies right of and below
// the clip window's minimum corner and its 8 columns fit on the display.
void place_cursor(driver::Driver& d, uint16_t visible, int16_t x, int16_t y);  // 13

// Hides the cursor in the old kind, then stores the kind (low byte of
// crosshair, nonzero: crosshair) and the crosshair's half-length.
void set_cursor_style(driver::Driver& d, uint16_t crosshair, int16_t half_length);  // 14

}  // namespace cpt::text
