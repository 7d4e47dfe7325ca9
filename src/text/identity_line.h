// The driver's identity line: its name and version in the BitmapFont, in
// screen coordinates from column 0 with the baseline on row 28, whatever the
// clip window, origin and zoom. The current position is left alone.
#pragma once

#include <string_view>

#include "cptdrv/driver/driver.h"

namespace cpt::text {

// Each ended by a NUL byte in the driver's data.
inline constexpr std::string_view kDriverName = "CPT-9000 Full Page 720x728 monochrome";
inline constexpr std::string_view kVersionString = "   V4.02   12-FEB-91\r\n";

void show_identity(driver::Driver& d);  // slot 5

}  // namespace cpt::text
