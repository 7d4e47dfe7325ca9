#include "cptdrv/geometry/clipped_line.h"

#include <algorithm>
#include <optional>

#include "cptdrv/geometry/cohen_sutherland.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/geometry/screen_line.h"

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

// Draws a line whose ends are mapped; an end off the display drops it.
void draw_screen(driver::Driver& d, ScreenPoint p0, ScreenPoint p1, Stroke stroke) {
    if (stroke == Stroke::Solid) {
        solid_screen_line(d, p0, p1);
        return;
    }
    if (!raster::on_display(p0.x, p0.y) || !raster::on_display(p1.x, p1.y)) return;
    const raster::DisplayMemory display = driver::display(d);
    if (p0 == p1) d.raster->plot_pixel(display, p0.x, p0.y);
    else d.raster->pattern_line(display, p0.x, p0.y, p1.x, p1.y);
}

// Maps both clipped ends and draws; an end that would land off the display
// drops the whole line.
void draw_clipped(driver::Driver& d, const ClipSegment& seg, Stroke stroke) {
    const std::optional<ScreenPoint> a = map_point(d, int16_t(seg.x0), int16_t(seg.y0));
    const std::optional<ScreenPoint> b = map_point(d, int16_t(seg.x1), int16_t(seg.y1));
    if (a && b) draw_screen(d, *a, *b, stroke);
}

// Clips the line from (x, y) by (dx, dy) and draws what is left: the path of
// every line not wholly inside the window at zoom 1. Kept out of line_from, whose
// fast path would otherwise pay for building this one's segment.
[[gnu::noinline]] void clip_and_draw(driver::Driver& d, int16_t x, int16_t y, int16_t dx, int16_t dy) {
    const driver::DrawingState& s = d.state;
    ClipSegment seg{x, y, int16_t(x + dx), int16_t(y + dy)};
    // A line wholly inside the window is what clipping would leave of it.
    if (inside(s, seg.x0, seg.y0) && inside(s, seg.x1, seg.y1)) {
        draw_clipped(d, seg, Stroke::Solid);
        return;
    }
    // An inverted window holds no point; clipping against it would not settle.
    if (window_inverted(s)) return;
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

}  // namespace

void line_from(driver::Driver& d, int16_t x, int16_t y, int16_t dx, int16_t dy) {
    const driver::DrawingState& s = d.state;
    const int16_t x1 = int16_t(x + dx), y1 = int16_t(y + dy);
    // At zoom 1 a line wholly inside the window is left whole by clipping, and
    // mapping subtracts the window's corner and adds the origin: one add
    // modulo 2^16 an axis.
    if (s.zoom == 1 && inside(s, x, y) && inside(s, x1, y1)) {
        const uint16_t ox = uint16_t(s.origin_x - s.clip_xmin), oy = uint16_t(s.origin_y - s.clip_ymin);
        solid_screen_line(d, {uint16_t(x + ox), uint16_t(y + oy)}, {uint16_t(x1 + ox), uint16_t(y1 + oy)});
        return;
    }
    clip_and_draw(d, x, y, dx, dy);
}

void line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    const int16_t x = s.cur_x, y = s.cur_y;
    s.cur_x = int16_t(x + dx);
    s.cur_y = int16_t(y + dy);
    line_from(d, x, y, dx, dy);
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
