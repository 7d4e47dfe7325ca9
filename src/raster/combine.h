// The ways a mask goes into display bytes: OR and XOR for the mode-following
// primitives, which are templates over one of them so that the mode is never
// tested per pixel, and clearing for the blocks that ignore the mode.
#pragma once

#include <cstdint>
#include <cstring>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

inline constexpr uint8_t kAllPixels = 0xFF;

// Complements count bytes, eight at a time. One out-of-line copy serves every
// XOR run (fill_block in XOR mode and invert_block alike).
void complement_bytes(uint8_t* bytes, uint16_t count);

// Stores value into count bytes. A run within one row goes as 64-bit words,
// the last overlapping the one before it: the fill word is read through a
// volatile so the compiler cannot turn that loop back into a memset, which it
// expands into a string instruction whose start-up costs more than a short run.
// Longer runs (whole rows back to back) are left to memset.
inline void store_bytes(uint8_t* bytes, uint16_t count, uint8_t value) {
    if (count > kRowBytes) {
        std::memset(bytes, value, count);
        return;
    }
    volatile uint64_t fill = 0x0101010101010101ull * value;
    const uint64_t w = fill;
    if (count >= sizeof w) {
        uint8_t* const last = bytes + count - sizeof w;
        for (; bytes < last; bytes += sizeof w) std::memcpy(bytes, &w, sizeof w);
        std::memcpy(last, &w, sizeof w);
        return;
    }
    if (count & 4) {
        std::memcpy(bytes, &w, 4);
        bytes += 4;
    }
    if (count & 2) {
        std::memcpy(bytes, &w, 2);
        bytes += 2;
    }
    if (count & 1) *bytes = value;
}

// apply: one masked byte. apply_full_bytes: a run of bytes each combined with FFh.
// word: eight bytes at once, each with its own mask.
struct OrCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte | mask); }
    static uint64_t word(uint64_t bytes, uint64_t masks) { return bytes | masks; }
    // OR with FFh lights every pixel whatever was there: a plain store.
    static void apply_full_bytes(uint8_t* bytes, uint16_t count) { store_bytes(bytes, count, kAllPixels); }
};

struct XorCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte ^ mask); }
    static uint64_t word(uint64_t bytes, uint64_t masks) { return bytes ^ masks; }
    // A run shorter than a word (a bar of a crosshair, a narrow block) costs
    // less here than the call.
    static void apply_full_bytes(uint8_t* bytes, uint16_t count) {
        if (count >= sizeof(uint64_t)) {
            complement_bytes(bytes, count);
            return;
        }
        for (uint16_t i = 0; i < count; ++i) bytes[i] = uint8_t(~bytes[i]);
    }
};

struct ClearCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte & ~mask); }
    static uint64_t word(uint64_t bytes, uint64_t masks) { return bytes & ~masks; }
    static void apply_full_bytes(uint8_t* bytes, uint16_t count) { store_bytes(bytes, count, 0); }
};

}  // namespace cpt::raster
