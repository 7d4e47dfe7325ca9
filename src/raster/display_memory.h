// DisplayMemory: 728 rows of 90 bytes in one 64 KiB segment, bit 7 the
// leftmost pixel of its byte, a set bit lit. The tables every primitive uses.
#pragma once

#include <array>
#include <cstdint>

namespace cpt::raster {

inline constexpr uint16_t kMaxX = 719;
inline constexpr uint16_t kMaxY = 727;
inline constexpr uint16_t kRows = 728;
inline constexpr uint16_t kRowBytes = 90;
inline constexpr uint32_t kDisplayBytes = 0x10000;
inline constexpr uint32_t kScreenBytes = uint32_t(kRows) * kRowBytes;  // the rows' bytes, back to back

inline constexpr std::array<uint16_t, kRows> kRowTable = [] {
    std::array<uint16_t, kRows> t{};
    for (uint16_t y = 0; y < kRows; ++y) t[y] = uint16_t(y * kRowBytes);
    return t;
}();

inline constexpr std::array<uint8_t, 8> kLeftMask{0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr std::array<uint8_t, 8> kRightMask{0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
inline constexpr std::array<uint8_t, 8> kBitMask{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The display segment, reached only through 16-bit offsets, so no index can leave it.
struct DisplayMemory {
    uint8_t* bytes = nullptr;
    uint8_t& operator[](uint16_t offset) const { return bytes[offset]; }
};

struct ScreenAddress {
    uint16_t offset;
    uint8_t bit;  // x mod 8
};

// Precondition: y <= kMaxY.
constexpr ScreenAddress screen_address(uint16_t x, uint16_t y) {
    return {uint16_t(kRowTable[y] + (x >> 3)), uint8_t(x & 7)};
}

constexpr bool on_display(uint16_t x, uint16_t y) { return x <= kMaxX && y <= kMaxY; }

// Both ends of a figure on the display, in one test: a 16-bit coordinate
// plus 2^16 - (the display's size on its axis) carries into bit 16 exactly when
// it is off the display. Adding constants takes no register to hold them.
constexpr bool ends_on_display(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    constexpr uint32_t off_x = 0x10000 - (kMaxX + 1), off_y = 0x10000 - (kMaxY + 1);
    return ((uint32_t(x1) + off_x) | (uint32_t(y1) + off_y) | (uint32_t(x2) + off_x) | (uint32_t(y2) + off_y)) >> 16 ==
           0;
}

// A block with its corners in order and on the display.
constexpr bool block_on_display(uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    return sx1 <= sx2 && sy1 <= sy2 && on_display(sx2, sy2);
}

}  // namespace cpt::raster
