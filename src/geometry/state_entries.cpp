#include "cptdrv/geometry/state_entries.h"

#include <array>

#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::geometry {

namespace {

constexpr std::array<uint8_t, 16> kColourByteTable{0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                                   0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};

}  // namespace

void get_extent(driver::Driver& d, platform::FarPtr max_x, platform::FarPtr max_y) {
    d.platform.memory().write16(max_x, raster::kMaxX);
    d.platform.memory().write16(max_y, raster::kMaxY);
}

uint8_t get_colour(driver::Driver& d) { return d.state.colour; }

void set_colour(driver::Driver& d, uint16_t index) {
    const uint8_t i = uint8_t(index);
    if (i < kColourByteTable.size()) d.state.colour = kColourByteTable[i];
}

uint16_t get_zoom(driver::Driver& d) { return d.state.zoom; }

void set_zoom(driver::Driver& d, uint16_t divisor) {
    driver::DrawingState& s = d.state;
    if (divisor == 1) {
        s.zoom = 1;
        return;
    }
    if (divisor != s.map_zoom) {
        // A rebuild that would run past the ZoomMap block (or with none) is
        // refused whole: zoom and map_zoom keep their values.
        if (!zoom_map_rebuild(d, divisor)) return;
        s.map_zoom = divisor;
    }
    s.zoom = divisor;
}

void set_clip(driver::Driver& d, int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax) {
    d.state.clip_xmin = xmin;
    d.state.clip_ymin = ymin;
    d.state.clip_xmax = xmax;
    d.state.clip_ymax = ymax;
}

void set_origin(driver::Driver& d, int16_t x, int16_t y) {
    d.state.origin_x = x;
    d.state.origin_y = y;
}

void save_state(driver::Driver& d) {
    const driver::DrawingState& s = d.state;
    d.state.saved_state = {s.colour,    s.zoom,      s.cur_x,     s.cur_y,    s.clip_xmin,
                           s.clip_ymin, s.clip_xmax, s.clip_ymax, s.origin_x, s.origin_y};
}

void restore_state(driver::Driver& d) {
    driver::DrawingState& s = d.state;
    const driver::SavedState saved = s.saved_state;
    s.colour = saved.colour;
    set_colour(d, saved.colour);
    s.zoom = saved.zoom;
    s.cur_x = saved.cur_x;
    s.cur_y = saved.cur_y;
    s.clip_xmin = saved.clip_xmin;
    s.clip_ymin = saved.clip_ymin;
    s.clip_xmax = saved.clip_xmax;
    s.clip_ymax = saved.clip_ymax;
    s.origin_x = saved.origin_x;
    s.origin_y = saved.origin_y;
}

void move_to(driver::Driver& d, int16_t x, int16_t y) {
    d.state.cur_x = x;
    d.state.cur_y = y;
}

void move_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    d.state.cur_x = int16_t(d.state.cur_x + dx);
    d.state.cur_y = int16_t(d.state.cur_y + dy);
}

}  // namespace cpt::geometry
