// What the arrow cursor covers, kept while it is shown so that taking it off
// writes the display bytes back instead of redrawing.
#pragma once

#include <array>
#include <cstdint>

namespace cpt::driver {

inline constexpr uint8_t kCursorRows = 15;

struct CursorSaveUnder {
    uint16_t offset = 0;  // DisplayMemory offset of the top covered row's leftmost covered byte
    uint8_t width = 0;    // bytes covered per row: 1 at a byte-aligned x, else 2
    uint8_t rows = 0;     // rows covered, 1 to kCursorRows
    std::array<uint8_t, 2 * kCursorRows + 2> bytes{};  // row after row, each row's left byte first
};

}  // namespace cpt::driver
