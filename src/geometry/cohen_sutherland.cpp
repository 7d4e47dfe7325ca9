#include "cptdrv/geometry/cohen_sutherland.h"

#include <utility>

namespace cpt::geometry {

namespace {

// Each pass puts slot 0 on one edge and it never leaves that edge's side of the
// window again, so four passes suffice; the bound only guards the loop itself.
constexpr int kMaxClipPasses = 8;

// a + (b - a) * (edge - c) / (d - c): the product in 64 bits, the quotient
// truncated towards zero. None of the differences involved can overflow.
int32_t intersect(int32_t a, int32_t b, int32_t c, int32_t d, int32_t edge) {
    const int64_t divisor = int64_t(d) - c;
    return int32_t(a + (int64_t(b) - a) * (int64_t(edge) - c) / divisor);
}

}  // namespace

uint8_t outcode(const driver::DrawingState& s, int32_t x, int32_t y) {
    uint8_t code = 0;
    if (y > s.clip_ymax) code |= kOutBottom;
    else if (y < s.clip_ymin) code |= kOutTop;
    if (x > s.clip_xmax) code |= kOutRight;
    else if (x < s.clip_xmin) code |= kOutLeft;
    return code;
}

bool cohen_sutherland(const driver::DrawingState& s, ClipSegment& seg) {
    uint8_t code1 = outcode(s, seg.x1, seg.y1);
    for (int pass = 0; pass < kMaxClipPasses; ++pass) {
        uint8_t code0 = outcode(s, seg.x0, seg.y0);
        if (code0 & code1) return false;
        if ((code0 | code1) == 0) return true;
        if (code0 == 0) {
            std::swap(seg.x0, seg.x1);
            std::swap(seg.y0, seg.y1);
            code0 = code1;
            code1 = 0;
        }
        // With the window the right way round slot 1 lies on the inner side of
        // the chosen edge, so the divisor is never 0; the test keeps it so.
        if (code0 & (kOutBottom | kOutTop)) {
            const int32_t edge = (code0 & kOutBottom) ? s.clip_ymax : s.clip_ymin;
            if (seg.y1 == seg.y0) return false;
            seg.x0 = intersect(seg.x0, seg.x1, seg.y0, seg.y1, edge);
            seg.y0 = edge;
        } else {
            const int32_t edge = (code0 & kOutRight) ? s.clip_xmax : s.clip_xmin;
            if (seg.x1 == seg.x0) return false;
            seg.y0 = intersect(seg.y0, seg.y1, seg.x0, seg.x1, edge);
            seg.x0 = edge;
        }
    }
    return false;
}

}  // namespace cpt::geometry
