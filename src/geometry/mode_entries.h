// Entries 46 to 48: the raster-mode switch.
#pragma once

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

void set_xor_mode(driver::Driver& d);  // slots 46 and 48
void set_or_mode(driver::Driver& d);   // slot 47

}  // namespace cpt::geometry
