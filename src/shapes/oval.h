// Entries 21 and 22: circles and ovals, outlined or filled. An oval is a
// stadium: two half circles of the smaller radius, their centres the
// difference of the radii (radius_gap) from the centre along the longer axis,
// joined by straight sides.
//
//   oval ──> outline: line ×2 (straight sides), then plot_oval_points per midpoint visit
//        ──> filled circle: disc_row_pair ──> line
//        ──> filled oval: wide_line(…, rounded ends) ──> fill_rect | line | SpanTable
//                                                    ──> oval_circle ×2 ──> disc_row_pair ──> line
//
// oval and wide_line call each other at most two deep: a filled oval goes to
// wide_line, whose rounded ends go to oval_circle, which draws circles only
// and has no way back to wide_line.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::shapes {

void oval(driver::Driver& d, int16_t cx, int16_t cy, int16_t a, int16_t b, uint16_t flag);      // slot 21
void oval_rel(driver::Driver& d, int16_t dx, int16_t dy, int16_t a, int16_t b, uint16_t flag);  // slot 22

// oval(cx, cy, radius, radius, flag): what wide_line's rounded ends call.
void oval_circle(driver::Driver& d, int16_t cx, int16_t cy, int16_t radius, uint16_t flag);

}  // namespace cpt::shapes
