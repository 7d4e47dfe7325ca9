#include "cptdrv/shapes/wide_line.h"

#include <algorithm>
#include <array>
#include <limits>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/rect_entries.h"
#include "cptdrv/shapes/oval.h"
#include "cptdrv/shapes/point.h"
#include "cptdrv/shapes/span_edges.h"
#include "cptdrv/shapes/span_table.h"
#include "cptdrv/shapes/wide_sqrt.h"
#include "cptdrv/shapes/zoomed_rows.h"

namespace cpt::shapes {

namespace {

enum class WideCase { Horizontal, Vertical, Diagonal, General };

// The diagonal offset is off = ((w * 7071 + 5000) div 10000) >> 1: half the
// width times 0.7071, rounded.
constexpr uint32_t kDiagonalFactor = 7071;
constexpr uint32_t kDiagonalScale = 10000;

// P1 and P2 at the start, P3 and P4 at the end; P1 and P3 on one side of the
// centre line, P2 and P4 on the other.
struct Corners {
    WideCase kind;
    int32_t ox, oy;  // the offset from the ends
    std::array<Point, 4> p;
};

constexpr bool fits_16(int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

uint32_t magnitude(int32_t v) { return uint32_t(v < 0 ? -v : v); }

// half(n): n div len, one more when twice the remainder reaches len in a
// signed 16-bit comparison, then halved.
int32_t half_offset(uint32_t n, uint16_t len) {
    uint32_t q = n / len;
    if (int16_t(uint16_t(2 * (n % len))) >= int16_t(len)) ++q;
    return int32_t(q >> 1);
}

// The corners, or false when one of them, or the vector of a slanted line,
// leaves the 16-bit coordinates. Every case puts them at the ends plus and
// minus an offset: (0, hw) for a horizontal line, (-hw, 0) for a vertical one.
bool corners(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t w, Corners& c) {
    const int32_t hw = w >> 1;
    const int32_t dx = int32_t(x2) - x1, dy = int32_t(y2) - y1;
    if (dy == 0) {
        c.kind = WideCase::Horizontal;
        c.ox = 0;
        c.oy = hw;
    } else if (dx == 0) {
        c.kind = WideCase::Vertical;
        c.ox = -hw;
        c.oy = 0;
    } else {
        if (!fits_16(dx) || !fits_16(dy)) return false;
        const uint32_t adx = magnitude(dx), ady = magnitude(dy);
        if (adx == ady) {
            c.kind = WideCase::Diagonal;
            const int32_t off = int32_t(((w * kDiagonalFactor + kDiagonalScale / 2) / kDiagonalScale) >> 1);
            c.ox = dy > 0 ? off : -off;
            c.oy = dx < 0 ? off : -off;
        } else {
            c.kind = WideCase::General;
            const uint16_t len = wide_sqrt(adx * adx + ady * ady, uint16_t(std::max(adx, ady)));
            c.ox = dy < 0 ? -half_offset(w * ady, len) : half_offset(w * ady, len);
            c.oy = dx > 0 ? -half_offset(w * adx, len) : half_offset(w * adx, len);
        }
    }
    const int32_t ax = int32_t(magnitude(c.ox)), ay = int32_t(magnitude(c.oy));
    if (!fits_16(std::min(x1, x2) - ax) || !fits_16(std::max(x1, x2) + ax) || !fits_16(std::min(y1, y2) - ay) ||
        !fits_16(std::max(y1, y2) + ay))
        return false;
    c.p = {Point{int16_t(x1 + c.ox), int16_t(y1 + c.oy)}, Point{int16_t(x1 - c.ox), int16_t(y1 - c.oy)},
           Point{int16_t(x2 + c.ox), int16_t(y2 + c.oy)}, Point{int16_t(x2 - c.ox), int16_t(y2 - c.oy)}};
    return true;
}

// The diagonal and general cases draw nothing when their corners lie wholly
// beyond one side of the window, or below the SpanTable's last row.
bool rejected(const driver::DrawingState& s, const Corners& c) {
    const auto [xlo, xhi] = std::minmax({c.p[0].x, c.p[1].x, c.p[2].x, c.p[3].x});
    const auto [ylo, yhi] = std::minmax({c.p[0].y, c.p[1].y, c.p[2].y, c.p[3].y});
    return xlo > s.clip_xmax || xhi < s.clip_xmin || ylo > span_rows(s).last_y || yhi < s.clip_ymin;
}

void line(driver::Driver& d, Point a, Point b) { geometry::line(d, a.x, a.y, b.x, b.y); }

int16_t step_toward_zero(int32_t v) { return int16_t(v > 0 ? -1 : v < 0 ? 1 : 0); }

// Parallel diagonals from the offset (ox, oy) in to the centre line, four a
// pass: the lines at -(s, t) and +(s, t), and between each and the next pass
// an exact diagonal one step in, so the band has no holes.
void fill_diagonal(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const Corners& c) {
    const int16_t kx = step_toward_zero(c.ox), ky = step_toward_zero(c.oy);
    int16_t s = int16_t(c.ox), t = int16_t(c.oy);
    const auto at = [](int16_t base, int32_t v) { return int16_t(base + v); };
    do {
        geometry::line(d, at(x1, -s), at(y1, -t - ky), at(x2, -s - kx), at(y2, -t));
        geometry::line(d, at(x1, -s), at(y1, -t), at(x2, -s), at(y2, -t));
        geometry::line(d, at(x1, s + kx), at(y1, t), at(x2, s), at(y2, t + ky));
        geometry::line(d, at(x1, s), at(y1, t), at(x2, s), at(y2, t));
        s = int16_t(s + kx);
        t = int16_t(t + ky);
    } while (t != 0);
    geometry::line(d, x1, y1, x2, y2);
}

void fill_general(driver::Driver& d, const Corners& c) {
    // P1..P4 by name, as variables a lambda can capture.
    const Point p1 = c.p[0], p2 = c.p[1], p3 = c.p[2], p4 = c.p[3];
    // Every edge runs between two corners, so no row beyond theirs is reached.
    const auto [top, bottom] = std::minmax({p1.y, p2.y, p3.y, p4.y});
    // P1-P3 and P2-P4 are parallel, and so are the ends P1-P2 and P3-P4;
    // the order of the edges does not change a row's least and greatest x.
    const auto walk = [&](SpanTable& table) {
        walk_parallel_edges_stepped(table, p1, p3, p2, p4);
        walk_parallel_edges_stepped(table, p1, p2, p3, p4);
    };
    const driver::DrawingState& s = d.state;
    if (s.zoom != 1) {
        fill_figure(d, FillOut::Screen, top, bottom, walk);
        return;
    }
    SpanTable table(d, top, bottom);
    walk(table);
    // A body wholly inside the window has nothing to clip.
    const auto [left, right] = std::minmax({p1.x, p2.x, p3.x, p4.x});
    const bool inside = table.rows().first_y == top && table.rows().last_y == bottom && left >= s.clip_xmin &&
                        right <= s.clip_xmax && window_columns_on_display(s);
    inside ? fill_spans_screen_inside(d, table) : fill_spans_screen(d, table);
}

void draw(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t w, uint8_t flag) {
    Corners c;
    if (!corners(x1, y1, x2, y2, w, c)) return;
    const bool slanted = c.kind == WideCase::Diagonal || c.kind == WideCase::General;
    if (slanted && rejected(d.state, c)) return;
    const auto& [p1, p2, p3, p4] = c.p;
    if (flag == 0) {
        line(d, p1, p2);
        line(d, p1, p3);
        line(d, p4, p2);
        line(d, p4, p3);
        return;
    }
    switch (c.kind) {
    case WideCase::Horizontal:
    case WideCase::Vertical:
        geometry::fill_rect(d, std::min(p1.x, p4.x), std::min(p1.y, p4.y), std::max(p1.x, p4.x), std::max(p1.y, p4.y));
        break;
    case WideCase::Diagonal: fill_diagonal(d, x1, y1, x2, y2, c); break;
    case WideCase::General:
        // The table needs the WorkBuffer; without one the figure is not drawn.
        if (!driver::work_buffer(d).exists()) return;
        fill_general(d, c);
        break;
    }
    const int16_t h = int16_t(w >> 1);
    if (flag == kRoundedEnds && h >= 2) {
        oval_circle(d, x2, y2, h, 1);
        oval_circle(d, x1, y1, h, 1);
    }
}

}  // namespace

void wide_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, uint16_t flag) {
    draw(d, x1, y1, x2, y2, uint16_t(width | 1), uint8_t(flag));
    d.state.cur_x = x2;
    d.state.cur_y = y2;
}

void wide_line_rel(driver::Driver& d, int16_t dx, int16_t dy, uint16_t width, uint16_t flag) {
    const driver::DrawingState& s = d.state;
    wide_line(d, s.cur_x, s.cur_y, int16_t(s.cur_x + dx), int16_t(s.cur_y + dy), width, flag);
}

}  // namespace cpt::shapes
