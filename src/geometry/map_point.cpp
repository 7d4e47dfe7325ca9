#include "cptdrv/geometry/map_point.h"

namespace cpt::geometry {

void plot_logical_point(driver::Driver& d, raster::DisplayMemory display, int16_t dx, int16_t dy) {
    const driver::DrawingState& s = d.state;
    const int16_t x = int16_t(s.cur_x + dx);
    const int16_t y = int16_t(s.cur_y + dy);
    if (x > s.clip_xmax || y > s.clip_ymax || x < s.clip_xmin || y < s.clip_ymin) return;
    if (std::optional<ScreenPoint> p = map_point(d, x, y)) raster::plot_dot(*d.raster, display, p->x, p->y);
}

}  // namespace cpt::geometry
