// A circle's x row by row outwards from its centre row, and the rows of the
// thick arc's ring (one circle or two) placed straight into a fresh SpanTable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "cptdrv/shapes/arc_sqrt.h"
#include "cptdrv/shapes/span_table.h"

namespace cpt::shapes {

// circle_x for the rows |y| = k, k = k0, k0 + 1, ... of one circle. While
// every row lies within the circle (k <= rho), n = rho^2 - k^2 stays below
// kArcSqrtLimit, where arc_sqrt's result is the x >= 1 with x(x - 1) <= n <
// x(x + 1). Moving outwards n only falls, so x only falls, a step at a time:
// it is stepped down from the previous row's x instead of being found anew by
// arc_sqrt's loop, keeping only the slack n - x(x - 1), which is never negative.
class CircleRows {
public:
    CircleRows(int16_t rho, int32_t k0) : k_(k0) {
        const int64_t n = int64_t(rho) * rho - int64_t(k0) * k0;
        // At the centre row that x is rho itself: rho(rho - 1) <= rho^2 < rho(rho + 1).
        x_ = k0 == 0 ? rho : arc_sqrt(uint32_t(n));
        slack_ = n - x_ * (x_ - 1);
    }

    // Precondition: k no nearer the centre than the row before (or k0).
    int64_t x_at(int32_t k) {
        const int64_t drop = int64_t(k) * k - int64_t(k_) * k_;
        k_ = k;
        return settle(drop);
    }

    // x_at of the row after the one before.
    int64_t x_next() { return settle(2 * int64_t(k_++) + 1); }

private:
    // n falls by drop. One step without a branch: m is -1 when x falls, and
    // from x to x - 1, x(x - 1) falls by 2(x - 1), worked out from the x
    // before so that the step waits on the slack alone. Only near the top and
    // bottom rows does x fall further.
    int64_t settle(int64_t drop) {
        const int64_t s = slack_ - drop;
        const int64_t m = s >> 63;
        slack_ = s + ((2 * x_ - 2) & m);
        x_ += m;
        while (slack_ < 0) {
            --x_;
            slack_ += 2 * x_;
        }
        return x_;
    }

    int32_t k_;
    int64_t x_;
    int64_t slack_;
};

// Rows centre_row + k and centre_row - k for k = first .. last, where each of
// the N circles (the ring's inner and outer one, or one alone) reaches both
// and no edge has been yet: placed once each from the circles' x, Sign the
// side's sign. The circles' state is worked on in locals, which the table's
// stores cannot reach, so it stays in registers. Precondition: the circles
// come inner first, their radii in increasing order (an inner x at a row is
// then no greater: arc_sqrt rounds to the nearest), and cx plus or minus the
// outer radius fits 16 bits, so that an inner x lies on the centre's side.
template <int32_t Sign, size_t N>
void place_circle_rows(SpanTable& table, const std::array<CircleRows*, N>& circles, int16_t cx, uint32_t centre_row,
                       int32_t first, int32_t last) {
    static_assert(N == 1 || N == 2);
    CircleRows inner = *circles.front(), outer = *circles.back();
    const SpanRow empty = table.empty();
    const auto place = [&](int32_t k, int64_t inner_magnitude, int64_t outer_magnitude) {
        const int16_t xi = int16_t(cx + Sign * int32_t(inner_magnitude));
        const int16_t xo = int16_t(cx + Sign * int32_t(outer_magnitude));
        const SpanRow r = Sign > 0 ? SpanTable::widened(empty, xi, xo) : SpanTable::widened(empty, xo, xi);
        table.place_row(centre_row + uint32_t(k), r);
        table.place_row(centre_row - uint32_t(k), r);
    };
    // One circle is its own inner and outer one, stepped once.
    const auto step = [&](auto x_of) {
        const int64_t xi = x_of(inner);
        return std::pair(xi, N == 2 ? x_of(outer) : xi);
    };
    const auto [xi, xo] = step([first](CircleRows& c) { return c.x_at(first); });
    place(first, xi, xo);
    for (int32_t k = first + 1; k <= last; ++k) {
        const auto [ki, ko] = step([](CircleRows& c) { return c.x_next(); });
        place(k, ki, ko);
    }
    *circles.front() = inner;
    if constexpr (N == 2) *circles.back() = outer;
}

}  // namespace cpt::shapes
