// Entries 41 and 42: a line of a given odd width, as the rectangle around its
// centre line: outlined, filled with square ends, or filled with rounded ends.
//
//   wide_line_rel ──> wide_line ──> corners: horizontal | vertical | diagonal | general (wide_sqrt)
//     outline: line ×4
//     filled:  horizontal, vertical ──> fill_rect
//              diagonal ──> parallel lines through line
//              general  ──> fill_figure: SpanTable: walk_edge_stepped ×4
//                           ──> fill_spans_screen, or ZoomedRows at zoom > 1
//              rounded ends ──> oval_circle ×2 (circles only: the nesting with oval ends here)
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::shapes {

// The flag's low byte: 0 the outline, this the filled figure with rounded
// ends, anything else the filled figure with square ends.
inline constexpr uint8_t kRoundedEnds = 2;

void wide_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width,
               uint16_t flag);                                                                 // slot 41
void wide_line_rel(driver::Driver& d, int16_t dx, int16_t dy, uint16_t width, uint16_t flag);  // slot 42

}  // namespace cpt::shapes
