// Solid and patterned lines in logical coordinates: the current position moves
// to the unclipped end, the line is clipped against the window, both ends are
// mapped, and the screen line goes to solid_line, pattern_line or plot_pixel.
//
//   line | line_rel | line_from ──> (zoom 1, inside a window mapped onto the display: one add)
//                                   ──> solid_line_on_display | solid_line | plot_pixel
//                               else clamp (axis-parallel) | cohen_sutherland
//                                   ──> map_point ──> solid_screen_line ──> the same
//   styled_line ──> styled_line_rel ──> cohen_sutherland ──> map_point ──> pattern_line | plot_pixel
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

void line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // slot 28
void line_rel(driver::Driver& d, int16_t dx, int16_t dy);                      // slot 29
// line_rel from (x, y) with the current position left alone, for callers that
// keep their own pen and set the position once at the end.
void line_from(driver::Driver& d, int16_t x, int16_t y, int16_t dx, int16_t dy);
void styled_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // slot 23
void styled_line_rel(driver::Driver& d, int16_t dx, int16_t dy);                      // slot 24

}  // namespace cpt::geometry
