// A run of pixels x1..x2 in one row, as a masked first byte, whole bytes and a
// masked last byte. Every horizontal writer goes through here; the Writer says
// what a partial byte (with its mask) and a run of whole bytes become.
#pragma once

#include <cstdint>

#include "raster/display_memory.h"

namespace cpt::raster {

// Precondition: x1 <= x2 <= kMaxX, offset is the byte holding x1.
template <typename Writer>
inline void write_span(DisplayMemory display, uint16_t offset, uint16_t x1, uint16_t x2) {
    const uint8_t b = uint8_t(x1 & 7);
    uint16_t n = uint16_t(x2 - x1);
    if (b != 0) {
        if (n + b <= 7) {
            Writer::partial(display[offset], uint8_t(kLeftMask[b] & kRightMask[n + b]));
            return;
        }
        Writer::partial(display[offset], kLeftMask[b]);
        ++offset;
        n = uint16_t(x2 - (x1 - b + 8));
    }
    Writer::whole(&display[offset], uint16_t(n >> 3));
    offset = uint16_t(offset + (n >> 3));
    Writer::partial(display[offset], kRightMask[n & 7]);
}

}  // namespace cpt::raster
