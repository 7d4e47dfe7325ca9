// Slot 18 takes three words and does nothing with them.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

void reserved_entry(driver::Driver& d, uint16_t a, uint16_t b, uint16_t c);  // slot 18

}  // namespace cpt::geometry
