// The pixels a line should have, written from the rasterizers' rules rather
// than their code: Bresenham from the left end (shallow, |dx| >= |dy|) or the
// top end (steep), the minor coordinate stepping only when d > 0. Shared by the
// tests and the benchmarks' replay references.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

namespace cpt::reference {

using Pixel = std::pair<int, int>;

inline std::vector<Pixel> bresenham_pixels(int x1, int y1, int x2, int y2) {
    const int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const bool shallow = adx >= ady;
    if (shallow ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int major = shallow ? adx : ady, minor = shallow ? ady : adx;
    const int step = shallow ? (y1 <= y2 ? 1 : -1) : (x1 <= x2 ? 1 : -1);
    std::vector<Pixel> out;
    int x = x1, y = y1, d = 2 * minor - major;
    out.push_back({x, y});
    for (int i = 0; i < major; ++i) {
        (shallow ? x : y) += 1;
        if (d > 0) {
            (shallow ? y : x) += step;
            d += 2 * minor - 2 * major;
        } else {
            d += 2 * minor;
        }
        out.push_back({x, y});
    }
    return out;
}

}  // namespace cpt::reference
