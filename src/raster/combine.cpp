#include "cptdrv/raster/combine.h"

namespace cpt::raster {

// Display rows start every 90 bytes, so the words are unaligned and go through
// memcpy. The function is aligned to a cache line so that where the linker
// happens to put it cannot split its loop across two lines, which on some
// processors halves the loop's speed.
__attribute__((aligned(64))) void complement_bytes(uint8_t* bytes, uint16_t count) {
    const size_t words = count / sizeof(uint64_t);
    for (size_t i = 0; i < words; ++i) {
        uint64_t w;
        std::memcpy(&w, bytes + i * sizeof w, sizeof w);
        w = ~w;
        std::memcpy(bytes + i * sizeof w, &w, sizeof w);
    }
    for (size_t i = words * sizeof(uint64_t); i < count; ++i) bytes[i] = uint8_t(~bytes[i]);
}

}  // namespace cpt::raster
