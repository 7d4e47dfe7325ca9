// The load routine at image offset 0 (reached through the jump to 00DBh).
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::frame {

// DriverRequest fields, byte offsets in the host's record.
inline constexpr uint16_t kRequestKind = 0;
inline constexpr uint16_t kRequestTableOffset = 2;
inline constexpr uint16_t kRequestTableSegment = 4;
inline constexpr uint16_t kRequestHostMarker = 6;
inline constexpr uint16_t kRequestCapability = 8;
inline constexpr uint16_t kRequestBytes = 10;

inline constexpr uint16_t kDriverKind = 13;
inline constexpr uint16_t kQuietHostMarker = 0xA55A;   // capability, no resize, no banner
inline constexpr uint16_t kBannerHostMarker = 0xA55B;  // capability, resize and banner

uint16_t load(driver::Driver& d, platform::FarPtr request);

}  // namespace cpt::frame
