// The arrow cursor's image: 15 rows of 8 pixels, row 0 at the top, bit 7 the
// leftmost pixel, the hot spot the top-left pixel of row 0. A display pixel
// under it becomes (old AND and-bit) OR or-bit: # lit, o cleared, . unchanged.
#pragma once

#include <array>
#include <cstdint>

#include "cptdrv/driver/cursor_save_under.h"

namespace cpt::text {

struct CursorShape {
    std::array<uint8_t, driver::kCursorRows> and_mask;
    std::array<uint8_t, driver::kCursorRows> or_mask;
};

inline constexpr CursorShape kCursorShape{
    //   row:  0     1     2     3     4     5     6     7     8     9     10    11    12    13    14
    .and_mask{0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00, 0x03, 0x03, 0x61, 0xE1, 0xF0, 0xF0, 0xF0},
    .or_mask{0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xF0, 0xD8, 0x98, 0x0C, 0x0C, 0x06, 0x06, 0x00},
};
// Rows as drawn:
//    0 #o......    5 ######o.   10 o..o##o.
//    1 ##o.....    6 #######o   11 ...o##o.
//    2 ###o....    7 ####oooo   12 ....o##o
//    3 ####o...    8 ##o##o..   13 ....o##o
//    4 #####o..    9 #oo##o..   14 ....oooo

}  // namespace cpt::text
