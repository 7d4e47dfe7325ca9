#include "cptdrv/text/crosshair.h"

#include "cptdrv/geometry/rect_entries.h"

namespace cpt::text {

void draw_crosshair(driver::Driver& d, int16_t x, int16_t y, int16_t s) {
    // A negative half-length would give reversed bars, drawn as nothing, but
    // for -32768, whose ends wrap onto each other.
    if (s <= 0) return;
    // Ends wrap as all logical sums do; a bar that wraps has its ends reversed
    // and invert_rect draws nothing for it.
    geometry::invert_rect(d, x, int16_t(y - s), x, int16_t(y + s));
    geometry::invert_rect(d, int16_t(x - s), y, int16_t(x + s), y);
}

}  // namespace cpt::text
