// The bitmap row writer: rows of whole source bytes combined into the display,
// the first byte's leftmost pixel at screen pixel (sx, sy).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

static_assert(std::endian::native == std::endian::little, "the word path reads bytes as little-endian words");

// One row: each source byte b, shifted right by shift, together with the bits
// the byte before it shifted out; the last byte's low bits go to the display
// byte after it. Eight bytes at a time as one word, which puts the same bytes.
template <typename Combine>
inline void blit_row(uint8_t* row, const uint8_t* source, uint16_t bytes, unsigned shift) {
    uint16_t b = 0;
    uint8_t carry = 0;
    for (; b + 8 <= bytes; b += 8) {
        uint64_t v, d;
        std::memcpy(&v, source + b, sizeof v);
        v = __builtin_bswap64(v);  // source byte 0 in the top bits, as the pixels run
        const uint64_t moved = (v >> shift) | (uint64_t(carry) << 56);
        carry = uint8_t(v << (8 - shift));
        std::memcpy(&d, row + b, sizeof d);
        d = Combine::word(d, __builtin_bswap64(moved));
        std::memcpy(row + b, &d, sizeof d);
    }
    for (; b < bytes; ++b) {
        const uint8_t v = source[b];
        Combine::apply(row[b], uint8_t(carry | (v >> shift)));
        carry = uint8_t(v << (8 - shift));
    }
    if (shift != 0) Combine::apply(row[b], carry);
}

// source holds rows * bytes bytes, one row after another. At a pixel position
// that is not a multiple of 8 each source byte is split across two display
// bytes, so a row touches bytes + 1 of them. A block that would not lie wholly
// on the display is dropped.
template <typename Combine>
void blit_rows(DisplayMemory display, const uint8_t* source, uint16_t rows, uint16_t bytes, uint16_t sx, uint16_t sy) {
    if (rows == 0 || bytes == 0) return;
    if (uint32_t(sx) + 8u * bytes - 1 > kMaxX || uint32_t(sy) + rows - 1 > kMaxY) return;
    const ScreenAddress a = screen_address(sx, sy);
    // On the display, so every row lies within the segment: plain pointers.
    uint8_t* row = &display[a.offset];
    for (uint16_t r = 0; r < rows; ++r, row += kRowBytes, source += bytes) blit_row<Combine>(row, source, bytes, a.bit);
}

}  // namespace cpt::raster
