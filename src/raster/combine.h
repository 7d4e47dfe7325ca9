// The two ways a mode-following primitive puts a mask into a display byte.
// Primitives are templates over one of these, so the mode is never tested per pixel.
#pragma once

#include <cstdint>
#include <cstring>

namespace cpt::raster {

inline constexpr uint8_t kAllPixels = 0xFF;

// Complements count bytes, eight at a time. Display rows start every 90 bytes,
// so the words are unaligned and go through memcpy.
inline void complement_bytes(uint8_t* bytes, uint16_t count) {
    uint16_t i = 0;
    for (; count - i >= 8; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, sizeof w);
        w = ~w;
        std::memcpy(bytes + i, &w, sizeof w);
    }
    for (; i < count; ++i) bytes[i] = uint8_t(~bytes[i]);
}

// apply: one masked byte. whole: a run of bytes each combined with FFh.
struct OrCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte | mask); }
    // OR with FFh lights every pixel whatever was there: a plain store.
    static void whole(uint8_t* bytes, uint16_t count) { std::memset(bytes, kAllPixels, count); }
};

struct XorCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte ^ mask); }
    static void whole(uint8_t* bytes, uint16_t count) { complement_bytes(bytes, count); }
};

}  // namespace cpt::raster
