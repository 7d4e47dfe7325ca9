// The one record of drawing state, with its one-slot saved copy.
#pragma once

#include <cstdint>

namespace cpt::driver {

inline constexpr uint8_t kColourOn = 0x0F;
inline constexpr uint16_t kNoMapZoom = 0xFFFF;

struct SavedState {
    uint8_t colour = kColourOn;
    uint16_t zoom = 1;
    int16_t cur_x = 0, cur_y = 0;
    int16_t clip_xmin = 0, clip_ymin = 0, clip_xmax = 0, clip_ymax = 0;
    int16_t origin_x = 0, origin_y = 0;
};

// The DOS block holding the ZoomMap; segment 0 when there is none.
struct ZoomMapBlock {
    uint16_t segment = 0;
    uint16_t paragraphs = 0;
};

struct DrawingState {
    int16_t cursor_x = 0, cursor_y = 0;
    uint8_t cursor_shown = 0;
    uint8_t crosshair_mode = 0;
    int16_t crosshair_size = 10;
    uint8_t colour = kColourOn;
    uint16_t zoom = 1;
    uint16_t map_zoom = kNoMapZoom;
    int16_t cur_x = 0, cur_y = 0;
    int16_t clip_xmin = 0, clip_ymin = 0, clip_xmax = 0, clip_ymax = 0;
    int16_t origin_x = 0, origin_y = 0;
    SavedState saved_state;
    ZoomMapBlock zoom_map;
    uint8_t graphics_on = 0;
    uint8_t saved_video_mode = 7;
    uint8_t saved_video_page = 0;
    uint8_t area_saved = 0;
};

}  // namespace cpt::driver
