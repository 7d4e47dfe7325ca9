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

// Clips the line from (x0, y0) to (x1, y1) and draws what is left: the path
// of every line not wholly inside the window at zoom 1 (or not sure to map onto
// the display). Kept out of line_between, whose fast path would otherwise pay
// for building this one's segment.
[[gnu::noinline]] void clip_and_draw(driver::Driver& d, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    const driver::DrawingState& s = d.state;
    ClipSegment seg{x0, y0, x1, y1};
    // A line wholly inside the window is what clipping would leave of it.
    if (inside(s, seg.x0, seg.y0) && inside(s, seg.x1, seg.y1)) {
        draw_clipped(d, seg, Stroke::Solid);
        return;
    }
    // An inverted window holds no point; clipping against it would not settle.
    if (window_inverted(s)) return;
    std::optional<ClipSegment> clipped;
    if (x0 == x1) {
        clipped = clamp_vertical(s, seg);
    } else if (y0 == y1) {
        clipped = clamp_horizontal(s, seg);
    } else if (cohen_sutherland(s, seg)) {
        clipped = seg;
    }
    if (clipped) draw_clipped(d, *clipped, Stroke::Solid);
}

// The line from (x0, y0) to the current position, as clip_and_draw draws it:
// the slow path of the entries that move the position to the line's end, which
// then need not hold that end for it.
[[gnu::noinline]] void clip_to_position(driver::Driver& d, int16_t x0, int16_t y0) {
    clip_and_draw(d, x0, y0, d.state.cur_x, d.state.cur_y);
}

// The line from (x0, y0) to (x1, y1); slow() draws it whenever the fast path
// below does not.
template <typename Slow>
void line_between(driver::Driver& d, int16_t x0, int16_t y0, int16_t x1, int16_t y1, Slow slow) {
    const driver::DrawingState& s = d.state;
    const uint32_t width = uint32_t(s.clip_xmax - s.clip_xmin), height = uint32_t(s.clip_ymax - s.clip_ymin);
    const uint32_t u0 = uint32_t(x0 - s.clip_xmin), u1 = uint32_t(x1 - s.clip_xmin);
    const uint32_t v0 = uint32_t(y0 - s.clip_ymin), v1 = uint32_t(y1 - s.clip_ymin);
    const uint32_t ox = uint16_t(s.origin_x), oy = uint16_t(s.origin_y);
    // At zoom 1 a line goes straight to the display when the window maps onto
    // the display and both ends are inside it. The window maps onto the
    // display when its first point's screen position plus its width is on the
    // display, on each axis; summed in 64 bits, the negative width of an
    // inverted window fails the test too. A point is then inside the window
    // when its distance from the window's corner, as an unsigned number, is at
    // most the width: one compare a coordinate. Clipping leaves such a line
    // whole, and mapping adds the origin to the distances.
    if (s.zoom == 1 && uint64_t(width) + ox <= raster::kMaxX && uint64_t(height) + oy <= raster::kMaxY &&
        std::max(u0, u1) <= width && std::max(v0, v1) <= height) {
        screen_line_on_display(*d.raster, driver::display(d), {uint16_t(u0 + ox), uint16_t(v0 + oy)},
                               {uint16_t(u1 + ox), uint16_t(v1 + oy)});
        return;
    }
    slow();
}

}  // namespace

// The line entries and the rasterizer's on-display path are each aligned to a
// cache line: a short line costs a few dozen instructions, and where the
// linker happens to put them moved a 2-pixel line's time by 5%.
__attribute__((aligned(64))) void line_from(driver::Driver& d, int16_t x, int16_t y, int16_t dx, int16_t dy) {
    const int16_t x1 = int16_t(x + dx), y1 = int16_t(y + dy);
    line_between(d, x, y, x1, y1, [&] { clip_and_draw(d, x, y, x1, y1); });
}

__attribute__((aligned(64))) void line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    const int16_t x = s.cur_x, y = s.cur_y;
    s.cur_x = int16_t(x + dx);
    s.cur_y = int16_t(y + dy);
    line_between(d, x, y, s.cur_x, s.cur_y, [&] { clip_to_position(d, x, y); });
}

void styled_line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    ClipSegment seg = advance(s, dx, dy);
    if (window_inverted(s)) return;
    if (cohen_sutherland(s, seg)) draw_clipped(d, seg, Stroke::Styled);
}

// The position moves to the far end: line_rel from (x1, y1) would leave it there.
__attribute__((aligned(64))) void line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    d.state.cur_x = x2;
    d.state.cur_y = y2;
    line_between(d, x1, y1, x2, y2, [&] { clip_to_position(d, x1, y1); });
}

void styled_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    d.state.cur_x = x1;
    d.state.cur_y = y1;
    styled_line_rel(d, int16_t(x2 - x1), int16_t(y2 - y1));
}

}  // namespace cpt::geometry
