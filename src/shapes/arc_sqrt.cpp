#include "cptdrv/shapes/arc_sqrt.h"

namespace cpt::shapes {

namespace {

constexpr int kArcSqrtSteps = 14;

// The first guess, by the magnitude of n; n's low word is taken as signed, so
// 32768..65535 starts from the smallest guess.
uint16_t first_guess(uint32_t n) {
    if (n >> 16) return 32768;
    const int16_t m = int16_t(n);
    if (m >= 16384) return 128;
    if (m >= 1024) return 32;
    if (m >= 64) return 8;
    return 2;
}

}  // namespace

uint16_t arc_sqrt(uint32_t n) {
    uint16_t g = first_guess(n);
    uint16_t next = g;
    for (int step = 0; step < kArcSqrtSteps; ++step) {
        next = uint16_t(uint16_t(uint16_t(n / g) + g + 1) >> 1);
        if (int16_t(next) <= 0) next = 1;
        if (next == g) break;
        g = next;
    }
    return next;
}

int16_t arc_scale(int16_t a, int16_t rho, uint16_t len) {
    const uint16_t m = a < 0 ? uint16_t(-int32_t(a)) : uint16_t(a);
    const uint32_t product = uint32_t(uint16_t(2 * m)) * uint16_t(rho);
    const uint16_t q = uint16_t(product / len);
    const int16_t half = int16_t(uint16_t(q + 1) >> 1);
    return a < 0 ? int16_t(-half) : half;
}

int16_t circle_x(int16_t y, int16_t rho, ArcSide side) {
    const uint32_t n = uint32_t(uint16_t(rho)) * uint16_t(rho) - uint32_t(int32_t(y) * y);
    const int16_t x = int16_t(arc_sqrt(n));
    return side == ArcSide::Left ? int16_t(-x) : x;
}

}  // namespace cpt::shapes
