// Block routines: rectangles in screen coordinates, row by row, each row as a
// span. clear_block and invert_block ignore RasterMode; fill_block is in RasterOps.
#pragma once

#include <cstdint>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

// sx1 <= sx2 <= kMaxX, sy1 <= sy2 <= kMaxY; any other block is dropped whole.
void clear_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2);
void invert_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2);

}  // namespace cpt::raster
