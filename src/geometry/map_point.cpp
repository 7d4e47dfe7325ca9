#include "geometry/map_point.h"

#include "geometry/zoom_map.h"

namespace cpt::geometry {

std::optional<ScreenPoint> map_point(driver::Driver& d, int16_t x, int16_t y) {
    const driver::DrawingState& s = d.state;
    uint16_t i = uint16_t(x - s.clip_xmin);
    uint16_t j = uint16_t(y - s.clip_ymin);
    if (s.zoom != 1) {
        std::optional<uint16_t> zi = zoom_lookup(d, i);
        std::optional<uint16_t> zj = zoom_lookup(d, j);
        if (!zi || !zj) return std::nullopt;
        i = *zi;
        j = *zj;
    }
    ScreenPoint p{uint16_t(i + s.origin_x), uint16_t(j + s.origin_y)};
    if (!raster::on_display(p.x, p.y)) return std::nullopt;
    return p;
}

void plot_logical_point(driver::Driver& d, raster::DisplayMemory display, int16_t dx, int16_t dy) {
    const driver::DrawingState& s = d.state;
    const int16_t x = int16_t(s.cur_x + dx);
    const int16_t y = int16_t(s.cur_y + dy);
    if (x > s.clip_xmax || y > s.clip_ymax || x < s.clip_xmin || y < s.clip_ymin) return;
    if (std::optional<ScreenPoint> p = map_point(d, x, y)) d.raster->plot_pixel(display, p->x, p->y);
}

}  // namespace cpt::geometry
