// Entry 32: a host bitmap drawn at an offset from the current position,
// clipped against the clip window in whole bytes and rows, optionally turned
// and mirrored first. One bitmap pixel is one screen pixel at every zoom.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::text {

// rows and bytes_per_row describe the bitmap as drawn (after the transform);
// src_last_x and src_last_y the host's bitmap before it, read only when the
// low byte of transform is nonzero. The current position moves by (dx, dy)
// to the bitmap's top-left pixel and stays there.
void draw_bitmap(driver::Driver& d, platform::FarPtr bitmap, uint16_t rows, uint16_t bytes_per_row, int16_t dx,
                 int16_t dy, uint16_t src_last_x, uint16_t src_last_y, uint16_t transform);

}  // namespace cpt::text
