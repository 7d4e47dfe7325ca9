// Entries that set and read the drawing state; none of them draws.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::geometry {

void get_extent(driver::Driver& d, platform::FarPtr max_x, platform::FarPtr max_y);        // slot 6
uint8_t get_colour(driver::Driver& d);                                                     // slot 7
void set_colour(driver::Driver& d, uint16_t index);                                        // slot 8
uint16_t get_zoom(driver::Driver& d);                                                      // slot 9
void set_zoom(driver::Driver& d, uint16_t divisor);                                        // slot 10
void set_clip(driver::Driver& d, int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax);  // slot 11
void set_origin(driver::Driver& d, int16_t x, int16_t y);                                  // slot 12
void save_state(driver::Driver& d);                                                        // slot 15
void restore_state(driver::Driver& d);                                                     // slot 16
void move_to(driver::Driver& d, int16_t x, int16_t y);                                     // slot 30
void move_rel(driver::Driver& d, int16_t dx, int16_t dy);                                  // slot 31

}  // namespace cpt::geometry
