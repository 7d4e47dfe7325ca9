// Entries 49 to 51: raw display bytes to and from the WorkBuffer, in screen
// coordinates, whatever the RasterMode.
#pragma once

#include <cstdint>

#include "frame/driver.h"
#include "platform/far_ptr.h"

namespace cpt::raster {

void save_area(frame::Driver& d, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);  // 49
void restore_area(frame::Driver& d);                                                     // 50
void read_rows(frame::Driver& d, uint16_t first_row, uint16_t count, platform::FarPtr report);  // 51

}  // namespace cpt::raster
