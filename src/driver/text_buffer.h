// The TextBuffer: the driver's own copy of a host string, length-prefixed:
// byte 0 the length (0 to 255), the characters from byte 1.
#pragma once

#include <array>
#include <cstdint>

namespace cpt::driver {

inline constexpr uint16_t kTextBufferBytes = 256;
inline constexpr uint8_t kMaxTextLength = kTextBufferBytes - 1;

using TextBuffer = std::array<uint8_t, kTextBufferBytes>;

}  // namespace cpt::driver
