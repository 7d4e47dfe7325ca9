#include "cptdrv/shapes/thick_arc.h"

#include <algorithm>
#include <optional>

#include "cptdrv/shapes/arc_sqrt.h"
#include "cptdrv/shapes/point.h"
#include "cptdrv/shapes/span_edges.h"
#include "cptdrv/shapes/span_table.h"
#include "cptdrv/shapes/zoomed_rows.h"

namespace cpt::shapes {

namespace {

// The half of the circle the arc lies in, by the signs of the two vectors'
// x; nothing when they lie on opposite sides of the vertical through the
// centre. Both on the vertical: the right half from a start above to an end
// below, the left half from a start below to an end above.
std::optional<ArcSide> arc_side(Point s, Point e) {
    if (s.x > 0) return e.x >= 0 ? std::optional(ArcSide::Right) : std::nullopt;
    if (s.x < 0) return e.x <= 0 ? std::optional(ArcSide::Left) : std::nullopt;
    if (e.x > 0) return ArcSide::Right;
    if (e.x < 0) return ArcSide::Left;
    return s.y > e.y ? ArcSide::Left : ArcSide::Right;
}

uint32_t squared_length(Point v) { return uint32_t(int32_t(v.x) * v.x) + uint32_t(int32_t(v.y) * v.y); }

// A vector whose squared length reaches kArcSqrtLimit (components beyond about
// 23170 both) is halved until it does not: only its direction counts, and
// arc_sqrt loses its result beyond the limit.
Point within_sqrt_range(Point v) {
    while (squared_length(v) >= kArcSqrtLimit) v = {int16_t(v.x >> 1), int16_t(v.y >> 1)};
    return v;
}

struct Ray {
    Point v;
    uint16_t len;
};

Ray ray(Point v) {
    v = within_sqrt_range(v);
    return {v, arc_sqrt(squared_length(v))};
}

// A corner on the circle of radius rho: y scaled from the ray, x taken from
// the circle at that y, so the corner lies on the circle edge walked later.
Point corner(const Ray& r, int16_t rho, ArcSide side) {
    const int16_t y = arc_scale(r.v.y, rho, r.len);
    return {circle_x(y, rho, side), y};
}

}  // namespace

void thick_arc(driver::Driver& d, int16_t cx, int16_t cy, int16_t start_x, int16_t start_y, int16_t end_x,
               int16_t end_y, int16_t radius, int16_t width) {
    const driver::DrawingState& st = d.state;
    const int16_t w = int16_t(width | 1);
    const int16_t r = radius;
    const int16_t outer = int16_t(r + w - 1);
    if (r <= 0 || outer <= 0) return;
    if (int16_t(cx - outer) > st.clip_xmax || int16_t(cx + outer) < st.clip_xmin) return;
    if (int16_t(cy - outer) > st.clip_ymax || int16_t(cy + outer) < st.clip_ymin) return;

    const Point centre{cx, cy};
    const Point s{int16_t(start_x - cx), int16_t(start_y - cy)};
    const Point e{int16_t(end_x - cx), int16_t(end_y - cy)};
    const std::optional<ArcSide> side = arc_side(s, e);
    if (!side) return;
    // The table needs the WorkBuffer; without one the arc is not drawn.
    if (!driver::work_buffer(d).exists()) return;

    const Ray rs = ray(s), re = ray(e);
    const Point inner_start = corner(rs, r, *side), inner_end = corner(re, r, *side);
    const Point outer_start = corner(rs, outer, *side), outer_end = corner(re, outer, *side);

    // Every edge lies within the larger circle: the corners' y are scaled
    // from rays whose lengths are at least their y.
    const int32_t reach = std::max(r, outer);
    // The circle edges first, onto the table as it was reset: a row's least
    // and greatest x do not depend on the order of the edges.
    fill_figure(d, FillOut::Logical, cy - reach, cy + reach, [&](SpanTable& table) {
        walk_circle_edges(table, centre, *side, {r, inner_start.y, inner_end.y}, {outer, outer_start.y, outer_end.y});
        walk_edge_interpolated(table, centre, inner_start, outer_start);
        walk_edge_interpolated(table, centre, inner_end, outer_end);
    });
}

}  // namespace cpt::shapes
