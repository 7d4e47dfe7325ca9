// Entries 49 to 51: raw display bytes to and from the WorkBuffer, in screen
// coordinates, whatever the RasterMode.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::geometry {

void save_area(driver::Driver& d, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);           // 49
void restore_area(driver::Driver& d);                                                            // 50
void read_rows(driver::Driver& d, uint16_t first_row, uint16_t count, platform::FarPtr report);  // 51

}  // namespace cpt::geometry
