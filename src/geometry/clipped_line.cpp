#include "geometry/clipped_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "geometry/cohen_sutherland.h"
#include "geometry/map_point.h"

namespace cpt::geometry {

namespace {

bool window_inverted(const driver::DrawingState& s) { return s.clip_xmin > s.clip_xmax || s.clip_ymin > s.clip_ymax; }

bool inside(const driver::DrawingState& s, int32_t x, int32_t y) {
    return x >= s.clip_xmin && x <= s.clip_xmax && y >= s.clip_ymin && y <= s.clip_ymax;
}

// The current position moves to the unclipped end before anything is tested.
ClipSegment advance(driver::DrawingState& s, int16_t dx, int16_t dy) {
    const int16_t sx = s.cur_x, sy = s.cur_y;
    s.cur_x = int16_t(sx + dx);
    s.cur_y = int16_t(sy + dy);
    return {sx, sy, s.cur_x, s.cur_y};
}

// Axis-parallel solid lines are clipped by clamping, slot 0 the lower end.
std::optional<ClipSegment> clamp_vertical(const driver::DrawingState& s, const ClipSegment& seg) {
    if (seg.x0 < s.clip_xmin || seg.x0 > s.clip_xmax) return std::nullopt;
    const auto [lo, hi] = std::minmax(seg.y0, seg.y1);
    if (lo > s.clip_ymax || hi < s.clip_ymin) return std::nullopt;
    return ClipSegment{seg.x0, std::max<int32_t>(lo, s.clip_ymin), seg.x0, std::min<int32_t>(hi, s.clip_ymax)};
}

std::optional<ClipSegment> clamp_horizontal(const driver::DrawingState& s, const ClipSegment& seg) {
    if (seg.y0 < s.clip_ymin || seg.y0 > s.clip_ymax) return std::nullopt;
    const auto [lo, hi] = std::minmax(seg.x0, seg.x1);
    if (lo > s.clip_xmax || hi < s.clip_xmin) return std::nullopt;
    return ClipSegment{std::max<int32_t>(lo, s.clip_xmin), seg.y0, std::min<int32_t>(hi, s.clip_xmax), seg.y0};
}

enum class Stroke { Solid, Styled };

// Maps both clipped ends and draws; an end that would land off the display
// drops the whole line.
void draw_clipped(driver::Driver& d, const ClipSegment& seg, Stroke stroke) {
    const std::optional<ScreenPoint> a = map_point(d, int16_t(seg.x0), int16_t(seg.y0));
    const std::optional<ScreenPoint> b = map_point(d, int16_t(seg.x1), int16_t(seg.y1));
    if (!a || !b) return;
    ScreenPoint p0 = *a, p1 = *b;
    const raster::DisplayMemory display = driver::display(d);
    if (p0 == p1) {
        d.raster->plot_pixel(display, p0.x, p0.y);
        return;
    }
    if (stroke == Stroke::Styled) {
        d.raster->pattern_line(display, p0.x, p0.y, p1.x, p1.y);
        return;
    }
    // solid_line wants horizontal lines left to right and vertical ones top to bottom.
    if ((p0.x == p1.x && p0.y > p1.y) || (p0.y == p1.y && p0.x > p1.x)) std::swap(p0, p1);
    d.raster->solid_line(display, p0.x, p0.y, p1.x, p1.y);
}

}  // namespace

void line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    ClipSegment seg = advance(s, dx, dy);
    // An inverted window holds no point; clipping against it would not settle.
    if (window_inverted(s)) return;
    // A line wholly inside the window is what clipping would leave of it.
    if (inside(s, seg.x0, seg.y0) && inside(s, seg.x1, seg.y1)) {
        draw_clipped(d, seg, Stroke::Solid);
        return;
    }
    std::optional<ClipSegment> clipped;
    if (dx == 0) {
        clipped = clamp_vertical(s, seg);
    } else if (dy == 0) {
        clipped = clamp_horizontal(s, seg);
    } else if (cohen_sutherland(s, seg)) {
        clipped = seg;
    }
    if (clipped) draw_clipped(d, *clipped, Stroke::Solid);
}

void styled_line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    ClipSegment seg = advance(s, dx, dy);
    if (window_inverted(s)) return;
    if (cohen_sutherland(s, seg)) draw_clipped(d, seg, Stroke::Styled);
}

void line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    d.state.cur_x = x1;
    d.state.cur_y = y1;
    line_rel(d, int16_t(x2 - x1), int16_t(y2 - y1));
}

void styled_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    d.state.cur_x = x1;
    d.state.cur_y = y1;
    styled_line_rel(d, int16_t(x2 - x1), int16_t(y2 - y1));
}

}  // namespace cpt::geometry
