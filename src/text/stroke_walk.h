// Walking a stroke list at a scale, and drawing one that needs no clipping
// straight onto a screen, as line_rel would draw its strokes.
#pragma once

#include <cstdint>

#include "cptdrv/geometry/map_point.h"
#include "cptdrv/geometry/screen_line.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/text/stroke_word.h"

namespace cpt::text {

// The low 16 bits of a product, as the driver's 16-bit multiply leaves them.
inline int16_t scaled(int units, int scale) { return int16_t(uint16_t(unsigned(units) * unsigned(scale))); }

// The words of a list from the point at, scaled: draw(at, dx, dy) for each
// pen word before at moves by it. at ends where the last word leaves it.
template <typename Point, typename Draw>
void walk_list(const uint16_t* word, int scale, Point& at, Draw draw) {
    using Coordinate = decltype(at.x);
    for (; *word != kStrokeEnd; ++word) {
        const StrokeStep step = decode_stroke(*word);
        const int16_t dx = scaled(step.dx, scale), dy = scaled(step.dy, scale);
        if (step.pen) draw(at, dx, dy);
        at.x = Coordinate(at.x + dx);
        at.y = Coordinate(at.y + dy);
    }
}

// A list whose strokes need no clipping, from its origin's screen point,
// through ops into display; the screen point where the list leaves the pen.
inline geometry::ScreenPoint draw_screen_list(const raster::RasterOps& ops, raster::DisplayMemory display,
                                              const uint16_t* word, int scale, geometry::ScreenPoint at) {
    walk_list(word, scale, at, [&ops, display](geometry::ScreenPoint p, int16_t dx, int16_t dy) {
        geometry::solid_screen_line(ops, display, p, {uint16_t(p.x + dx), uint16_t(p.y + dy)});
    });
    return at;
}

}  // namespace cpt::text
