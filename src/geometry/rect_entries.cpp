#include "cptdrv/geometry/rect_entries.h"

#include <algorithm>
#include <optional>

#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/blocks.h"

namespace cpt::geometry {

namespace {

using BlockRoutine = void (*)(raster::DisplayMemory, uint16_t, uint16_t, uint16_t, uint16_t);

// Clips the rectangle to the window (signed comparisons) and maps its two
// corners; a rectangle that does not land wholly on the display is dropped.
void rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2, BlockRoutine block) {
    const driver::DrawingState& s = d.state;
    if (x1 > x2 || x1 > s.clip_xmax || x2 < s.clip_xmin) return;
    if (y1 > y2 || y1 > s.clip_ymax || y2 < s.clip_ymin) return;
    const std::optional<ScreenPoint> a = map_point(d, std::max(x1, s.clip_xmin), std::max(y1, s.clip_ymin));
    const std::optional<ScreenPoint> b = map_point(d, std::min(x2, s.clip_xmax), std::min(y2, s.clip_ymax));
    // An inverted clip window or a wrapped origin can put the corners the wrong way round.
    if (!a || !b || a->x > b->x || a->y > b->y) return;
    block(driver::display(d), a->x, a->y, b->x, b->y);
}

}  // namespace

void clear_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    rect(d, x1, y1, x2, y2, &raster::clear_block);
}
void fill_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    rect(d, x1, y1, x2, y2, d.raster->fill_block);
}
void invert_rect(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    rect(d, x1, y1, x2, y2, &raster::invert_block);
}

}  // namespace cpt::geometry
