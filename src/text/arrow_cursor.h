// The arrow cursor: drawn with its AND and OR masks over the display bytes it
// covers, which are kept in the CursorSaveUnder and written back to take it off.
// It does not follow the RasterMode.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::text {

// The top `rows` rows of the arrow (1 to 15) with the hot spot at screen pixel
// (sx, sy). sx + 7 <= kMaxX and sy + rows - 1 <= kMaxY.
void draw_arrow(driver::Driver& d, uint8_t rows, uint16_t sx, uint16_t sy);

// Writes the saved bytes back where draw_arrow found them.
void restore_arrow(driver::Driver& d);

}  // namespace cpt::text
