#include "cptdrv/geometry/point_list.h"

#include <algorithm>
#include <utility>

#include "cptdrv/geometry/map_point.h"

namespace cpt::geometry {

void plot_points(driver::Driver& d, int16_t count, platform::FarPtr points) {
    driver::DrawingState& s = d.state;
    const platform::Memory& m = d.platform.memory();
    const int16_t saved_x = s.cur_x, saved_y = s.cur_y;
    // Offsets wrap within the array's segment, as the host's pointer arithmetic does.
    const auto pair = [&](int16_t j) {
        const platform::FarPtr p = points + uint16_t(j * kPointPairBytes);
        return std::pair{int16_t(m.read16(p)), int16_t(m.read16(p + 2))};
    };
    const auto [x0, y0] = pair(0);
    s.cur_x = x0;
    s.cur_y = y0;
    const raster::DisplayMemory display = driver::select_display(d);
    plot_logical_point(d, display, 0, 0);
    const int16_t n = std::min(count, kMaxPointCount);
    for (int16_t j = 1; j < n; ++j) {
        const auto [dx, dy] = pair(j);
        if (dx == 0 && dy == 0) break;
        plot_logical_point(d, display, dx, dy);
    }
    s.cur_x = saved_x;
    s.cur_y = saved_y;
}

}  // namespace cpt::geometry
