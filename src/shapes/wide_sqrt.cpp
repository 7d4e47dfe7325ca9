#include "cptdrv/shapes/wide_sqrt.h"

#include <algorithm>

namespace cpt::shapes {

namespace {

constexpr int kWideSqrtSteps = 8;

}  // namespace

uint16_t wide_sqrt(uint32_t s, uint16_t g) {
    uint64_t x = g;
    for (int step = 0; step < kWideSqrtSteps; ++step) {
        if (x == 0) x = 1;
        uint64_t q = s / x;
        const uint64_t r = s % x;
        if (2 * r >= x) ++q;
        const uint64_t next = (x + q) >> 1;
        if (next == x) break;
        x = next;
    }
    if (x == 0) x = 1;
    // From a poor first guess eight steps may not come down to 16 bits.
    return uint16_t(std::min<uint64_t>(x, UINT16_MAX));
}

}  // namespace cpt::shapes
