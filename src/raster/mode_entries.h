// Entries 46 to 48: the raster-mode switch.
#pragma once

#include "frame/driver.h"

namespace cpt::raster {

void set_xor_mode(frame::Driver& d);  // slots 46 and 48
void set_or_mode(frame::Driver& d);   // slot 47

}  // namespace cpt::raster
