// A point of a filled figure in logical coordinates: absolute, or relative to
// the figure's centre. Sums on coordinates wrap at 16 bits.
#pragma once

#include <cstdint>

namespace cpt::shapes {

struct Point {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) { return {int16_t(a.x + b.x), int16_t(a.y + b.y)}; }

}  // namespace cpt::shapes
