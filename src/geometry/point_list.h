// plot_points: a list of dots in host memory, pair 0 an absolute logical
// point and every later pair an offset from it, each dot clipped and mapped.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::geometry {

// The longest list plotted; larger counts stop there.
inline constexpr int16_t kMaxPointCount = 8191;
inline constexpr uint16_t kPointPairBytes = 4;

void plot_points(driver::Driver& d, int16_t count, platform::FarPtr points);  // slot 27

}  // namespace cpt::geometry
