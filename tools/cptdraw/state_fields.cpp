#include "state_fields.h"

#include "platform/far_ptr.h"

namespace cpt::cptdraw {

StateFields state_fields(const driver::Driver& d) {
    const driver::DrawingState& s = d.state;
    const driver::SavedState& v = s.saved_state;
    using F = FieldForm;
    return {{
        {"cursor_x", s.cursor_x},
        {"cursor_y", s.cursor_y},
        {"cursor_shown", s.cursor_shown},
        {"crosshair_mode", s.crosshair_mode},
        {"crosshair_size", s.crosshair_size},
        {"colour", s.colour},
        {"zoom", s.zoom},
        {"map_zoom", s.map_zoom},
        {"cur_x", s.cur_x},
        {"cur_y", s.cur_y},
        {"clip_xmin", s.clip_xmin},
        {"clip_ymin", s.clip_ymin},
        {"clip_xmax", s.clip_xmax},
        {"clip_ymax", s.clip_ymax},
        {"origin_x", s.origin_x},
        {"origin_y", s.origin_y},
        {"graphics_on", s.graphics_on},
        {"saved_video_mode", s.saved_video_mode},
        {"saved_video_page", s.saved_video_page},
        {"area_saved", s.area_saved},
        {"saved_state.colour", v.colour},
        {"saved_state.zoom", v.zoom},
        {"saved_state.cur_x", v.cur_x},
        {"saved_state.cur_y", v.cur_y},
        {"saved_state.clip_xmin", v.clip_xmin},
        {"saved_state.clip_ymin", v.clip_ymin},
        {"saved_state.clip_xmax", v.clip_xmax},
        {"saved_state.clip_ymax", v.clip_ymax},
        {"saved_state.origin_x", v.origin_x},
        {"saved_state.origin_y", v.origin_y},
        {"raster_mode", int32_t(d.raster->mode), F::RasterMode},
        {"zoommap", s.zoom_map.segment, F::Segment},
        {"workbuf", d.work_buffer_segment, F::Segment},
    }};
}

std::string field_text(FieldForm form, int32_t value) {
    switch (form) {
    case FieldForm::Decimal: break;
    case FieldForm::Segment: return platform::to_string({0, uint16_t(value)});
    case FieldForm::RasterMode: return raster::RasterMode(value) == raster::RasterMode::Xor ? "XOR" : "OR";
    }
    return std::to_string(value);
}

std::string field_text(const StateField& f) { return field_text(f.form, f.value); }

}  // namespace cpt::cptdraw
