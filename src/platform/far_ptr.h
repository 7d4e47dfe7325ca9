// Real-mode far pointers: a 16-bit offset within a 64 KiB segment.
#pragma once

#include <cstdint>
#include <string>

namespace cpt::platform {

struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;

    // Offsets wrap within the segment, as the 8086 computes them.
    constexpr FarPtr operator+(uint16_t delta) const { return {uint16_t(offset + delta), segment}; }
    constexpr bool operator==(const FarPtr&) const = default;
};

inline constexpr uint32_t kAddressSpace = 1u << 20;
inline constexpr uint32_t kAddressMask = kAddressSpace - 1;

// Linear address of a far pointer: segment * 16 + offset, wrapping at 1 MiB.
constexpr uint32_t linear(FarPtr p) { return ((uint32_t(p.segment) << 4) + p.offset) & kAddressMask; }

// SSSS:OOOO in upper-case hexadecimal.
std::string to_string(FarPtr p);

}  // namespace cpt::platform
