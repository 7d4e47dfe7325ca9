// A run of pixels x1..x2 in one row, as a masked first byte, whole bytes and a
// masked last byte. Every horizontal writer goes through here with one of the
// combines of combine.h: apply for a masked byte, whole for a run of whole bytes.
#pragma once

#include <cstdint>

#include "raster/display_memory.h"

namespace cpt::raster {

// Precondition: x1 <= x2 <= kMaxX, offset is the byte holding x1.
template <typename Combine>
inline void write_span(DisplayMemory display, uint16_t offset, uint16_t x1, uint16_t x2) {
    const uint8_t b = uint8_t(x1 & 7);
    uint16_t n = uint16_t(x2 - x1);
    if (b != 0) {
        if (n + b <= 7) {
            Combine::apply(display[offset], uint8_t(kLeftMask[b] & kRightMask[n + b]));
            return;
        }
        Combine::apply(display[offset], kLeftMask[b]);
        ++offset;
        n = uint16_t(x2 - (x1 - b + 8));
    }
    Combine::whole(&display[offset], uint16_t(n >> 3));
    offset = uint16_t(offset + (n >> 3));
    Combine::apply(display[offset], kRightMask[n & 7]);
}

// Rows sy1..sy2 of pixels sx1..sx2, each as one span. Rows that cover the
// whole display width lie back to back, so such a block is one run of whole bytes.
// Precondition: sx1 <= sx2 <= kMaxX, sy1 <= sy2 <= kMaxY.
template <typename Combine>
inline void write_block_spans(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    uint16_t offset = kRowTable[sy1];
    if (sx1 == 0 && sx2 == kMaxX) {
        Combine::whole(&display[offset], uint16_t((sy2 - sy1 + 1) * kRowBytes));
        return;
    }
    offset = uint16_t(offset + (sx1 >> 3));
    for (uint32_t y = sy1; y <= sy2; ++y, offset = uint16_t(offset + kRowBytes))
        write_span<Combine>(display, offset, sx1, sx2);
}

}  // namespace cpt::raster
