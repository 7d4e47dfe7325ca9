// The bitmap row writer: rows of whole source bytes combined into the display,
// the first byte's leftmost pixel at screen pixel (sx, sy).
#pragma once

#include <cstdint>

#include "raster/display_memory.h"

namespace cpt::raster {

// source holds rows * bytes bytes, one row after another. At a pixel position
// that is not a multiple of 8 each source byte is split across two display
// bytes, so a row touches bytes + 1 of them. A block that would not lie wholly
// on the display is dropped.
template <typename Combine>
void blit_rows(DisplayMemory display, const uint8_t* source, uint16_t rows, uint16_t bytes, uint16_t sx,
               uint16_t sy) {
    if (rows == 0 || bytes == 0) return;
    if (uint32_t(sx) + 8u * bytes - 1 > kMaxX || uint32_t(sy) + rows - 1 > kMaxY) return;
    const ScreenAddress a = screen_address(sx, sy);
    uint16_t row = a.offset;
    if (a.bit == 0) {
        for (uint16_t r = 0; r < rows; ++r, row = uint16_t(row + kRowBytes), source += bytes)
            for (uint16_t b = 0; b < bytes; ++b) Combine::apply(display[uint16_t(row + b)], source[b]);
        return;
    }
    const unsigned shift = a.bit, back = 8 - shift;
    for (uint16_t r = 0; r < rows; ++r, row = uint16_t(row + kRowBytes), source += bytes) {
        uint8_t carry = 0;
        uint16_t p = row;
        for (uint16_t b = 0; b < bytes; ++b, ++p) {
            Combine::apply(display[p], uint8_t(carry | (source[b] >> shift)));
            carry = uint8_t(source[b] << back);
        }
        Combine::apply(display[p], carry);
    }
}

}  // namespace cpt::raster
