#include "cptdrv/geometry/grid.h"

#include <algorithm>

#include "cptdrv/raster/display_memory.h"

namespace cpt::geometry {

namespace {

// Dots along one axis: the extent (16-bit, wrapping) less the offset, then one
// dot per spacing; 0 when the extent is negative or smaller than the offset.
uint32_t dots_along(int16_t lo, int16_t hi, int16_t offset, uint16_t spacing) {
    const int16_t extent = int16_t(hi - lo - offset);
    if (extent < 0) return 0;
    return uint32_t(uint16_t(extent) / spacing) + 1;
}

// Dots that fit from first to last with the given step.
uint32_t dots_on_display(uint32_t dots, uint16_t first, uint16_t last, uint16_t step) {
    return std::min<uint32_t>(dots, uint32_t(last - first) / step + 1);
}

}  // namespace

void grid_offset(driver::Driver& d, uint16_t spacing, int16_t ox, int16_t oy) {
    const driver::DrawingState& s = d.state;
    // Divisors of 0 and negative offsets lie outside what a host may pass.
    if (spacing == 0 || s.zoom == 0 || ox < 0 || oy < 0) return;
    uint32_t nx = dots_along(s.clip_xmin, s.clip_xmax, ox, spacing);
    uint32_t ny = dots_along(s.clip_ymin, s.clip_ymax, oy, spacing);
    if (nx == 0 || ny == 0) return;
    const uint16_t step = spacing / s.zoom;
    const uint16_t x0 = uint16_t(uint16_t(ox) / s.zoom + s.origin_x);
    const uint16_t y0 = uint16_t(uint16_t(oy) / s.zoom + s.origin_y);
    if (!raster::on_display(x0, y0)) return;
    const raster::DisplayMemory display = driver::select_display(d);
    if (step == 0) {
        // Every dot falls on the first one's pixel: plotting it once for an odd
        // count and twice for an even one combines it exactly as nx * ny plots.
        raster::plot_dot(*d.raster, display, x0, y0);
        if ((nx * ny) % 2 == 0) raster::plot_dot(*d.raster, display, x0, y0);
        return;
    }
    // Within the host's limits the grid lies on the display; otherwise the
    // rows and columns that would leave it are cut off here, once.
    nx = dots_on_display(nx, x0, raster::kMaxX, step);
    ny = dots_on_display(ny, y0, raster::kMaxY, step);
    d.raster->plot_dot_grid(display, x0, y0, step, uint16_t(nx), uint16_t(ny));
}

void grid(driver::Driver& d, uint16_t spacing) { grid_offset(d, spacing, 0, 0); }

}  // namespace cpt::geometry
