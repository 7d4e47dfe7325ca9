// The two ways a mode-following primitive puts a mask into a display byte.
// Primitives are templates over one of these, so the mode is never tested per pixel.
#pragma once

#include <cstdint>

namespace cpt::raster {

struct OrCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte | mask); }
};

struct XorCombine {
    static void apply(uint8_t& byte, uint8_t mask) { byte = uint8_t(byte ^ mask); }
};

}  // namespace cpt::raster
