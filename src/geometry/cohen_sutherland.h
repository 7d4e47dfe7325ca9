// Cohen–Sutherland clipping of one line against the clip window, in the order
// the line entries rely on: slot 1's outcode taken once, at most one exchange
// of slots, edges tried in the order 8, 4, 2, 1.
#pragma once

#include <cstdint>

#include "cptdrv/driver/drawing_state.h"

namespace cpt::geometry {

// Slot 0 and slot 1 of a line being clipped. Working values are wider than
// 16 bits so that ends more than 32767 apart still clip without overflow;
// within that span the results are those of 16-bit arithmetic.
struct ClipSegment {
    int32_t x0, y0, x1, y1;
};

enum Outcode : uint8_t {
    kOutLeft = 1,    // x < clip_xmin
    kOutRight = 2,   // x > clip_xmax
    kOutTop = 4,     // y < clip_ymin
    kOutBottom = 8,  // y > clip_ymax
};

uint8_t outcode(const driver::DrawingState& s, int32_t x, int32_t y);

// Clips the segment in place; false when nothing of it lies in the window.
// Precondition: the window is not inverted.
bool cohen_sutherland(const driver::DrawingState& s, ClipSegment& seg);

}  // namespace cpt::geometry
