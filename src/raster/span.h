// A run of pixels x1..x2 in one row, as a masked first byte, whole bytes and a
// masked last byte. Every horizontal writer goes through here with one of the
// combines of combine.h: apply for a masked byte, whole for a run of whole bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

// Pixels b..b + n (b + n < 64) of the eight bytes from offset, combined as one
// word: read big-endian, pixel p of those bytes is bit 63 - p, so the run is
// one contiguous mask. The bytes beyond the run are combined with 0, which
// leaves them as they are; the eight bytes stay inside the segment, as the
// last row ends 16 bytes before it.
// Eight bytes from offset combined as one word, each with its byte of masks;
// four, as a Word of uint32_t.
template <typename Combine, typename Word = uint64_t>
inline void combine_word(DisplayMemory display, uint16_t offset, Word masks) {
    Word bytes;
    std::memcpy(&bytes, &display[offset], sizeof bytes);
    bytes = Word(Combine::word(bytes, masks));
    std::memcpy(&display[offset], &bytes, sizeof bytes);
}

template <typename Combine>
inline void write_short_span(DisplayMemory display, uint16_t offset, uint32_t b, uint32_t n) {
    static_assert(std::endian::native == std::endian::little);
    const uint64_t run = (~uint64_t(0) >> b) & (~uint64_t(0) << (63 - (b + n)));
    combine_word<Combine>(display, offset, __builtin_bswap64(run));
}

inline constexpr uint32_t kShortSpanPixels = 64;

// Pixels b..b + n (b + n < 24) from the byte at offset, byte by byte. For a
// line that starts where the last one ended: a word read over the byte that
// line has just written would wait until that write is done.
inline constexpr uint32_t kByteSpanPixels = 24;
template <typename Combine>
inline void write_byte_span(DisplayMemory display, uint16_t offset, uint32_t b, uint32_t n) {
    const uint32_t last = b + n;
    if (last < 8) {
        Combine::apply(display[offset], uint8_t(kLeftMask[b] & kRightMask[last]));
        return;
    }
    Combine::apply(display[offset], kLeftMask[b]);
    if (last >= 16) Combine::apply(display[uint16_t(offset + 1)], kAllPixels);
    Combine::apply(display[uint16_t(offset + (last >> 3))], kRightMask[last & 7]);
}
static_assert(uint32_t(kRows) * kRowBytes + sizeof(uint64_t) <= kDisplayBytes);

// Precondition: x1 <= x2 <= kMaxX, offset is the byte holding x1.
template <typename Combine>
inline void write_span(DisplayMemory display, uint16_t offset, uint16_t x1, uint16_t x2) {
    const uint8_t b = uint8_t(x1 & 7);
    uint16_t n = uint16_t(x2 - x1);
    // A run within eight bytes goes as one word, without a branch on its ends.
    if (b + n < kShortSpanPixels) {
        write_short_span<Combine>(display, offset, b, n);
        return;
    }
    if (b != 0) {
        if (n + b <= 7) {
            Combine::apply(display[offset], uint8_t(kLeftMask[b] & kRightMask[n + b]));
            return;
        }
        Combine::apply(display[offset], kLeftMask[b]);
        ++offset;
        n = uint16_t(x2 - (x1 - b + 8));
    }
    Combine::apply_full_bytes(&display[offset], uint16_t(n >> 3));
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
        Combine::apply_full_bytes(&display[offset], uint16_t((sy2 - sy1 + 1) * kRowBytes));
        return;
    }
    offset = uint16_t(offset + (sx1 >> 3));
    for (uint32_t y = sy1; y <= sy2; ++y, offset = uint16_t(offset + kRowBytes))
        write_span<Combine>(display, offset, sx1, sx2);
}

}  // namespace cpt::raster
