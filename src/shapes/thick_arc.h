// Entry 17: an arc of a given width, the part of the ring from radius r to
// r + width - 1 between the rays through a start and an end point, drawn as a
// filled figure through the SpanTable.
//
//   thick_arc ──> arc_sqrt, arc_scale, circle_x (corners)
//             ──> fill_figure: SpanTable: walk_edge_interpolated ×2, walk_circle_edge ×2
//                              ──> fill_spans_logical, or ZoomedRows at zoom > 1 ──> line
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::shapes {

void thick_arc(driver::Driver& d, int16_t cx, int16_t cy, int16_t start_x, int16_t start_y, int16_t end_x,
               int16_t end_y, int16_t radius, int16_t width);  // slot 17

}  // namespace cpt::shapes
