#include "cptdrv/shapes/span_edges.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "cptdrv/shapes/circle_rows.h"

namespace cpt::shapes {

namespace {

// Working values in 32 bits: differences of 16-bit coordinates do not wrap,
// and the walks cover every point between the ends whatever they are.
struct Delta {
    int32_t dx, dy;
};

Delta delta(Point a, Point b) { return {int32_t(b.x) - a.x, int32_t(b.y) - a.y}; }

void widen_at(SpanTable& table, Point centre, int32_t x, int32_t y) {
    table.widen(int16_t(centre.x + x), int16_t(centre.y + y));
}

// One point a step along the major axis; the minor coordinate is
// minor_start + (i * minor_delta + h) / major_delta with h half the divisor,
// the division truncating toward zero (so a falling minor coordinate rounds
// toward the start).
// Worked in T: 64 bits, or 32 where every sum fits (the division is then cheaper).
template <typename T>
int32_t interpolate(int32_t minor_start, T i, int32_t minor_delta, int32_t major_delta) {
    const T h = major_delta / 2;
    return minor_start + int32_t((i * minor_delta + h) / major_delta);
}

// Whether i * minor_delta + h fits 32 bits for every i from 0 to major (> 0).
bool sums_fit_32(int32_t minor_delta, int32_t major) {
    return int64_t(major) * std::abs(minor_delta) + major <= std::numeric_limits<int32_t>::max();
}

// The interpolated points i = 0 .. major along one axis, each handed to
// point(i, minor coordinate).
template <typename Point2>
void interpolated_points(int32_t minor_start, int32_t minor_delta, int32_t major, int32_t divisor, Point2 point) {
    if (sums_fit_32(minor_delta, std::max(major, 1))) {
        for (int32_t i = 0; i <= major; ++i) point(i, interpolate<int32_t>(minor_start, i, minor_delta, divisor));
        return;
    }
    for (int32_t i = 0; i <= major; ++i) point(i, interpolate<int64_t>(minor_start, i, minor_delta, divisor));
}

}  // namespace

void walk_edge_interpolated(SpanTable& table, Point centre, Point a, Point b) {
    Delta d = delta(a, b);
    if (std::abs(d.dx) > std::abs(d.dy)) {
        if (d.dx < 0) {
            std::swap(a, b);
            d = delta(a, b);
        }
        interpolated_points(a.y, d.dy, d.dx, d.dx, [&](int32_t i, int32_t y) { widen_at(table, centre, a.x + i, y); });
        return;
    }
    if (d.dy < 0) {
        std::swap(a, b);
        d = delta(a, b);
    }
    const int32_t divisor = d.dy == 0 ? 1 : d.dy;
    interpolated_points(a.x, d.dx, d.dy, divisor, [&](int32_t i, int32_t x) { widen_at(table, centre, x, a.y + i); });
}

namespace {

// Each edge's row at a as an index into the table, wrapping past its end (as
// does a row above the table) so that one test finds it outside.
template <size_t N>
std::array<uint32_t, N> first_rows(const SpanTable& table, Point a, const std::array<Delta, N>& offsets) {
    std::array<uint32_t, N> row;
    for (size_t k = 0; k < N; ++k) row[k] = uint32_t(int32_t(a.y) + offsets[k].dy - table.rows().first_y);
    return row;
}

// Four rows at a time for walks whose every offset's edge lies in the table's
// rows: a lane a row, as SpanRow lies (the least x in the low half, the
// greatest in the high one).
using Lanes = int32_t __attribute__((vector_size(16)));
using Halves = int16_t __attribute__((vector_size(16)));
using HalvesBits = uint16_t __attribute__((vector_size(16)));
constexpr int32_t kLanes = int32_t(sizeof(Lanes) / sizeof(int32_t));
static_assert(sizeof(SpanRow) == sizeof(int32_t) && kLanes <= int32_t(SpanTable::kPadRows) + 1);
constexpr Lanes kLeast{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
constexpr Lanes kLaneIndex{0, 1, 2, 3};

// The lanes last to first; the two compilers spell the shuffle differently.
inline Lanes reversed(Lanes v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
#else
    return __builtin_shuffle(v, Lanes{3, 2, 1, 0});
#endif
}

// A quotient and remainder a lane: n div d (rounded down) and n mod d for the
// lane's n, the n of each lane gap more than the one before's.
struct LaneDivision {
    Lanes q, rem;

    // first may be negative; gap >= 0, d > 0.
    LaneDivision(int32_t first, int32_t gap, int32_t d) {
        int32_t qn = first >= 0 ? first / d : -((-first + d - 1) / d), rn = first - qn * d;
        const int32_t gap_q = gap / d, gap_rem = gap % d;
        for (int32_t l = 0; l < kLanes; ++l) {
            q[l] = qn;
            rem[l] = rn;
            rn += gap_rem;
            const int32_t carry = rn >= d;
            qn += gap_q + carry;
            rn -= d & -carry;
        }
    }

    // Every lane's n grown by step * d + step_rem, step_rem < d.
    void advance(int32_t step, int32_t step_rem, int32_t d) {
        rem += step_rem;
        const Lanes carry = rem >= d;  // -1 where the remainder reached the divisor
        q += step - carry;
        rem -= d & carry;
    }
};

// Each offset's rows from row[k] + first on (first >= -kPadRows) widened by
// runs + dx in the lanes of on_edge, the others kept as they are.
template <size_t N>
void widen_lanes(SpanTable& table, const std::array<uint32_t, N>& row, int32_t first, Lanes runs, Lanes on_edge,
                 const std::array<Delta, N>& offsets) {
    for (size_t k = 0; k < N; ++k) {
        SpanRow* out = table.data() + int32_t(row[k]) + first;
        Halves had;
        std::memcpy(&had, out, sizeof had);
        // Added as unsigned halves: the sums wrap at 16 bits, as the points' coordinates do.
        const Halves p = Halves(HalvesBits(runs) + uint16_t(offsets[k].dx));
        const Lanes least = Lanes(p < had ? p : had), greatest = Lanes(p > had ? p : had);
        const Lanes widened = (least & kLeast) | (greatest & ~kLeast);
        const Lanes v = (widened & on_edge) | (Lanes(had) & ~on_edge);
        std::memcpy(out, &v, sizeof v);
    }
}

// Whether rows row[k] + lo .. row[k] + hi of every offset lie in the table.
template <size_t N>
bool all_in_table(const SpanTable& table, const std::array<uint32_t, N>& row, int32_t lo, int32_t hi) {
    const int64_t count = table.rows().count;
    return std::all_of(row.begin(), row.end(), [&](uint32_t r) {
        const int64_t first = int64_t(int32_t(r)) + lo, last = int64_t(int32_t(r)) + hi;
        return first >= 0 && last < count;
    });
}

// walk_runs_along_x's rows four at a time: row r runs from a.x + first(r),
// first(0) = 0, to a.x + first(r + 1) - 1, the last row to b.x. Walking up,
// a vector's rows are stored highest first, so its lanes are reversed.
template <size_t N>
void widen_runs_along_x(SpanTable& table, Point a, int32_t major, int32_t minor, bool down,
                        const std::array<uint32_t, N>& row, const std::array<Delta, N>& offsets) {
    const int32_t d = 2 * minor;  // below 2^18
    LaneDivision first(2 * minor - major, 2 * major, d), next = first;
    next.advance(2 * major / d, 2 * major % d, d);
    const int32_t step = kLanes * 2 * major / d, step_rem = kLanes * 2 * major % d;
    const Lanes last_row = Lanes{} + minor;
    for (int32_t i = 0; i <= minor; i += kLanes) {
        const Lanes r = kLaneIndex + i;
        const Lanes lo = a.x + (first.q & (r > 0));  // first(0) = 0 (the formula gives 0 or -1)
        const Lanes hi = a.x + (r < last_row ? next.q - 1 : Lanes{} + major);
        Lanes runs = (lo & kLeast) | (hi << 16), on_edge = r <= last_row;
        if (down) {
            widen_lanes<N>(table, row, i, runs, on_edge, offsets);
        } else {
            runs = reversed(runs);
            on_edge = reversed(on_edge);
            widen_lanes<N>(table, row, -i - (kLanes - 1), runs, on_edge, offsets);
        }
        first.advance(step, step_rem, d);
        next.advance(step, step_rem, d);
    }
}

// walk_points_along_y's rows four at a time: row j's x is a.x + minor_step *
// (2 minor j + major - 1) div (2 major).
template <size_t N>
void widen_points_along_y(SpanTable& table, Point a, int32_t major, int32_t minor, int32_t minor_step,
                          const std::array<uint32_t, N>& row, const std::array<Delta, N>& offsets) {
    const int32_t d = 2 * major;  // below 2^18, and greater than 2 minor
    LaneDivision q(major - 1, 2 * minor, d);
    const int32_t step = kLanes * 2 * minor / d, step_rem = kLanes * 2 * minor % d;
    const Lanes negate = Lanes{} - (minor_step < 0 ? 1 : 0), last = Lanes{} + major;
    for (int32_t i = 0; i <= major; i += kLanes) {
        const Lanes x = a.x + ((q.q ^ negate) - negate);
        widen_lanes<N>(table, row, i, (x & kLeast) | (x << 16), kLaneIndex + i <= last, offsets);
        q.advance(step, step_rem, d);
    }
}

// Bresenham's walk along x from a to b (a.x < b.x, |b.y - a.y| < b.x - a.x),
// inserted into the table once for each offset. The points of a row come one
// after another, so the walk goes a row at a time and each row's run goes in
// as one span. The walk's y at step x is (2 minor x + major - 1) div (2 major),
// so row r >= 1 starts at first(r) = (2 major r - major + 2 minor) div
// (2 minor), stepped from row to row by the quotient and remainder of
// 2 major / (2 minor). The edges a + offset to b + offset are to lie within
// the 16-bit coordinates.
template <size_t N>
void walk_runs_along_x(SpanTable& table, Point a, Point b, const std::array<Delta, N>& offsets) {
    const int32_t major = int32_t(b.x) - a.x, minor = std::abs(int32_t(b.y) - a.y);
    const uint32_t minor_step = a.y <= b.y ? 1 : uint32_t(-1);
    const uint32_t count = uint32_t(table.rows().count);
    std::array<uint32_t, N> row = first_rows(table, a, offsets);
    const auto insert = [&](int32_t first, int32_t last) {
        for (size_t k = 0; k < N; ++k) {
            if (row[k] < count) table.widen_row(row[k], int16_t(first + offsets[k].dx), int16_t(last + offsets[k].dx));
            row[k] += minor_step;
        }
    };
    if (minor > 0 && all_in_table(table, row, a.y <= b.y ? 0 : -minor, a.y <= b.y ? minor : 0)) {
        widen_runs_along_x<N>(table, a, major, minor, a.y <= b.y, row, offsets);
        return;
    }
    if (minor > 0) {
        // Below 2^18: the coordinates are 16-bit, so major and minor are below 2^17.
        const uint32_t divisor = 2 * uint32_t(minor);
        const uint32_t step = 2 * uint32_t(major) / divisor, step_rem = 2 * uint32_t(major) % divisor;
        const uint32_t start = uint32_t(major) + divisor;
        uint32_t first = start / divisor, rem = start % divisor;
        int32_t run = a.x;
        for (int32_t r = 0; r < minor; ++r) {
            const int32_t next = a.x + int32_t(first);
            insert(run, next - 1);
            run = next;
            // The carry as a mask rather than a branch, which the slope would
            // make unpredictable.
            const uint32_t sum = rem + step_rem;
            const uint32_t carry = sum >= divisor;
            first += step + carry;
            rem = sum - (divisor & -carry);
        }
        insert(run, b.x);
        return;
    }
    insert(a.x, b.x);
}

// Bresenham's walk along y from a to b (a.y < b.y, |b.x - a.x| < b.y - a.y):
// one point a row, inserted for each offset as in walk_runs_along_x.
template <size_t N>
void walk_points_along_y(SpanTable& table, Point a, Point b, const std::array<Delta, N>& offsets) {
    const int32_t major = int32_t(b.y) - a.y, minor = std::abs(int32_t(b.x) - a.x);
    const int32_t minor_step = a.x <= b.x ? 1 : -1;
    const uint32_t count = uint32_t(table.rows().count);
    std::array<uint32_t, N> row = first_rows(table, a, offsets);
    if (all_in_table(table, row, 0, major)) {
        widen_points_along_y<N>(table, a, major, minor, minor_step, row, offsets);
        return;
    }
    int32_t e = 2 * minor - major;
    int32_t m = a.x;
    for (int32_t i = 0;; ++i) {
        for (size_t k = 0; k < N; ++k) {
            const int16_t x = int16_t(m + offsets[k].dx);
            if (row[k] < count) table.widen_row(row[k], x, x);
            ++row[k];
        }
        if (i == major) break;
        // The minor step taken by a mask rather than a branch, which the
        // slope would make unpredictable.
        const int32_t step = -int32_t(e > 0);
        m += minor_step & step;
        e += 2 * minor - (2 * major & step);
    }
}

bool walked_along_x(Delta d) { return std::abs(d.dx) > std::abs(d.dy); }

// walk_edge_stepped from a + offset to b + offset for each offset.
template <size_t N>
void walk_edges_stepped(SpanTable& table, Point a, Point b, const std::array<Delta, N>& offsets) {
    const Delta d0 = delta(a, b);
    const int32_t adx = std::abs(d0.dx), ady = std::abs(d0.dy);
    if (adx == ady) {
        // x steps +1 a row when both differences have the same sign.
        const int32_t x_step = (d0.dx > 0) == (d0.dy > 0) ? 1 : -1;
        if (d0.dy < 0) std::swap(a, b);
        for (const Delta& o : offsets)
            for (int32_t i = 0; i <= ady; ++i) widen_at(table, {}, a.x + o.dx + i * x_step, a.y + o.dy + i);
        return;
    }
    if (walked_along_x(d0)) {
        if (a.x > b.x) std::swap(a, b);
        walk_runs_along_x<N>(table, a, b, offsets);
        return;
    }
    if (a.y > b.y) std::swap(a, b);
    walk_points_along_y<N>(table, a, b, offsets);
}

}  // namespace

void walk_edge_stepped(SpanTable& table, Point a, Point b) { walk_edges_stepped<1>(table, a, b, {Delta{0, 0}}); }

void walk_parallel_edges_stepped(SpanTable& table, Point a1, Point b1, Point a2, [[maybe_unused]] Point b2) {
    assert(delta(a1, b1).dx == delta(a2, b2).dx && delta(a1, b1).dy == delta(a2, b2).dy);
    // Both walks make the same steps: the second is the first moved by a2 - a1.
    walk_edges_stepped<2>(table, a1, b1, {Delta{0, 0}, delta(a1, a2)});
}

namespace {

// The rows |y| = nearest .. farthest of a circle edge whose rows all lie within
// its circle, worked out outwards from the row nearest the centre: rows y and
// -y have the same x.
struct SymmetricRows {
    int32_t ya, yb, nearest, farthest;

    static std::optional<SymmetricRows> of(int16_t rho, int16_t ya, int16_t yb) {
        if (ya > yb) std::swap(ya, yb);
        if (rho < 1 || ya < -rho || yb > rho) return std::nullopt;
        const int32_t nearest = ya <= 0 && yb >= 0 ? 0 : std::min(std::abs(int32_t(ya)), std::abs(int32_t(yb)));
        const int32_t farthest = std::max(std::abs(int32_t(ya)), std::abs(int32_t(yb)));
        return SymmetricRows{ya, yb, nearest, farthest};
    }

    bool has(int32_t k) const { return k >= nearest && k <= farthest; }
    // Row k and row -k, for a k the edge has.
    bool below(int32_t k) const { return k <= yb; }
    bool above(int32_t k) const { return k != 0 && -k >= ya; }
};

// Row y widened by what the two edges bring to it: both x, one or none.
void widen_both(SpanTable& table, int16_t y, bool has_a, int16_t xa, bool has_b, int16_t xb) {
    if (has_a && has_b) table.widen_span(std::min(xa, xb), std::max(xa, xb), y);
    else if (has_a) table.widen(xa, y);
    else if (has_b) table.widen(xb, y);
}

}  // namespace

void walk_circle_edge(SpanTable& table, Point centre, int16_t rho, ArcSide side, int16_t ya, int16_t yb) {
    const int32_t sign = side == ArcSide::Left ? -1 : 1;
    if (const std::optional<SymmetricRows> r = SymmetricRows::of(rho, ya, yb)) {
        // Each |y| is worked out once, from the row nearest the centre
        // outwards, and inserted into whichever of the two rows the edge covers.
        CircleRows rows(rho, r->nearest);
        for (int32_t k = r->nearest; k <= r->farthest; ++k) {
            const int32_t x = sign * int32_t(rows.x_at(k));
            if (r->below(k)) widen_at(table, centre, x, k);
            if (r->above(k)) widen_at(table, centre, x, -k);
        }
        return;
    }
    // Rows beyond the circle: arc_sqrt's own loop for each.
    if (ya > yb) std::swap(ya, yb);
    for (int32_t y = ya; y <= yb; ++y) widen_at(table, centre, circle_x(int16_t(y), rho, side), y);
}

void walk_circle_edges(SpanTable& table, Point centre, ArcSide side, CircleEdge a, CircleEdge b) {
    const std::optional<SymmetricRows> ra = SymmetricRows::of(a.rho, a.ya, a.yb);
    const std::optional<SymmetricRows> rb = SymmetricRows::of(b.rho, b.ya, b.yb);
    if (!ra || !rb) {
        walk_circle_edge(table, centre, a.rho, side, a.ya, a.yb);
        walk_circle_edge(table, centre, b.rho, side, b.ya, b.yb);
        return;
    }
    // Each edge's rows as walk_circle_edge walks them, side by side: every
    // row's least and greatest x do not depend on the order of insertion.
    const int32_t sign = side == ArcSide::Left ? -1 : 1;
    CircleRows rows_a(a.rho, ra->nearest), rows_b(b.rho, rb->nearest);
    const auto x_of = [&](CircleRows& rows, int32_t k) { return int16_t(centre.x + sign * int32_t(rows.x_at(k))); };
    const auto any_rows = [&](int32_t k) {
        const bool in_a = ra->has(k), in_b = rb->has(k);
        const int16_t xa = in_a ? x_of(rows_a, k) : 0;
        const int16_t xb = in_b ? x_of(rows_b, k) : 0;
        widen_both(table, int16_t(centre.y + k), in_a && ra->below(k), xa, in_b && rb->below(k), xb);
        widen_both(table, int16_t(centre.y - k), in_a && ra->above(k), xa, in_b && rb->above(k), xb);
    };
    // The k whose rows k and -k both edges reach, where the tests above all
    // hold and are left out; of those, the k whose rows centre.y + k and
    // centre.y - k lie in the table, which go by index. The table's rows are
    // rows of the window, within the 16-bit range, so these rows do not wrap.
    const int32_t both_first = std::max({ra->nearest, rb->nearest, int32_t(1)});
    const int32_t both_last = std::min({ra->yb, -ra->ya, rb->yb, -rb->ya});
    const SpanRows& t = table.rows();
    const int32_t top = t.first_y, bottom = t.first_y + t.count - 1;
    const int32_t cy = centre.y;
    const int32_t indexed_first = std::max({both_first, top - cy, cy - bottom});
    const int32_t indexed_last = std::min({both_last, bottom - cy, cy - top});
    const int32_t first = std::min(ra->nearest, rb->nearest), last = std::max(ra->farthest, rb->farthest);
    const auto both_rows = [&](int32_t k) {
        const int16_t xa = x_of(rows_a, k), xb = x_of(rows_b, k);
        const int16_t lo = std::min(xa, xb), hi = std::max(xa, xb);
        table.widen_span(lo, hi, int16_t(centre.y + k));
        table.widen_span(lo, hi, int16_t(centre.y - k));
    };
    int32_t k = first;
    for (; k <= last && k < both_first; ++k) any_rows(k);
    for (; k <= both_last && k < indexed_first; ++k) both_rows(k);
    // No other edge has reached the rows placed, nor has this walk for a lesser k.
    const uint32_t centre_row = uint32_t(cy - top);
    const int32_t outer_rho = std::max(a.rho, b.rho);
    const bool no_wrap = centre.x - outer_rho >= std::numeric_limits<int16_t>::min() &&
                         centre.x + outer_rho <= std::numeric_limits<int16_t>::max();
    if (k <= indexed_last && no_wrap) {
        const bool a_inner = a.rho <= b.rho;
        const std::array<CircleRows*, 2> ring{a_inner ? &rows_a : &rows_b, a_inner ? &rows_b : &rows_a};
        const auto place = sign > 0 ? &place_circle_rows<1, 2> : &place_circle_rows<-1, 2>;
        place(table, ring, centre.x, centre_row, k, indexed_last);
        k = indexed_last + 1;
    }
    for (; k <= both_last; ++k) both_rows(k);
    // Beyond the other edge's rows, the rows k and -k of the farther edge.
    if (k > both_last && k > std::min(ra->farthest, rb->farthest)) {
        const bool a_farther = ra->farthest > rb->farthest;
        const SymmetricRows& far = a_farther ? *ra : *rb;
        const int32_t placed_last = std::min({far.yb, -far.ya, bottom - cy, cy - top});
        if (k >= std::max(top - cy, cy - bottom) && k <= placed_last) {
            const std::array<CircleRows*, 1> one{a_farther ? &rows_a : &rows_b};
            const auto place = sign > 0 ? &place_circle_rows<1, 1> : &place_circle_rows<-1, 1>;
            place(table, one, centre.x, centre_row, k, placed_last);
            k = placed_last + 1;
        }
    }
    for (; k <= last; ++k) any_rows(k);
}

}  // namespace cpt::shapes
