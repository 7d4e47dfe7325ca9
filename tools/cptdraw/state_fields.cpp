#include "state_fields.h"

#include <utility>

#include "platform/far_ptr.h"

namespace cpt::cptdraw {

namespace {

using F = FieldForm;
using driver::Driver;

struct FieldSpec {
    std::string_view name;
    FieldForm form;
    int32_t (*get)(const Driver&);
};

// The fields in the order `@state` prints them.
constexpr std::array<FieldSpec, kStateFieldCount> kFields{{
    {"cursor_x", F::Decimal, [](const Driver& d) -> int32_t { return d.state.cursor_x; }},
    {"cursor_y", F::Decimal, [](const Driver& d) -> int32_t { return d.state.cursor_y; }},
    {"cursor_shown", F::Decimal, [](const Driver& d) -> int32_t { return d.state.cursor_shown; }},
    {"crosshair_mode", F::Decimal, [](const Driver& d) -> int32_t { return d.state.crosshair_mode; }},
    {"crosshair_size", F::Decimal, [](const Driver& d) -> int32_t { return d.state.crosshair_size; }},
    {"colour", F::Decimal, [](const Driver& d) -> int32_t { return d.state.colour; }},
    {"zoom", F::Decimal, [](const Driver& d) -> int32_t { return d.state.zoom; }},
    {"map_zoom", F::Decimal, [](const Driver& d) -> int32_t { return d.state.map_zoom; }},
    {"cur_x", F::Decimal, [](const Driver& d) -> int32_t { return d.state.cur_x; }},
    {"cur_y", F::Decimal, [](const Driver& d) -> int32_t { return d.state.cur_y; }},
    {"clip_xmin", F::Decimal, [](const Driver& d) -> int32_t { return d.state.clip_xmin; }},
    {"clip_ymin", F::Decimal, [](const Driver& d) -> int32_t { return d.state.clip_ymin; }},
    {"clip_xmax", F::Decimal, [](const Driver& d) -> int32_t { return d.state.clip_xmax; }},
    {"clip_ymax", F::Decimal, [](const Driver& d) -> int32_t { return d.state.clip_ymax; }},
    {"origin_x", F::Decimal, [](const Driver& d) -> int32_t { return d.state.origin_x; }},
    {"origin_y", F::Decimal, [](const Driver& d) -> int32_t { return d.state.origin_y; }},
    {"graphics_on", F::Decimal, [](const Driver& d) -> int32_t { return d.state.graphics_on; }},
    {"saved_video_mode", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_video_mode; }},
    {"saved_video_page", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_video_page; }},
    {"area_saved", F::Decimal, [](const Driver& d) -> int32_t { return d.state.area_saved; }},
    {"saved_state.colour", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.colour; }},
    {"saved_state.zoom", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.zoom; }},
    {"saved_state.cur_x", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.cur_x; }},
    {"saved_state.cur_y", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.cur_y; }},
    {"saved_state.clip_xmin", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.clip_xmin; }},
    {"saved_state.clip_ymin", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.clip_ymin; }},
    {"saved_state.clip_xmax", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.clip_xmax; }},
    {"saved_state.clip_ymax", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.clip_ymax; }},
    {"saved_state.origin_x", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.origin_x; }},
    {"saved_state.origin_y", F::Decimal, [](const Driver& d) -> int32_t { return d.state.saved_state.origin_y; }},
    {"raster_mode", F::RasterMode, [](const Driver& d) -> int32_t { return int32_t(d.raster->mode); }},
    {"zoommap", F::Segment, [](const Driver& d) -> int32_t { return d.state.zoom_map.segment; }},
    {"workbuf", F::Segment, [](const Driver& d) -> int32_t { return d.work_buffer_segment; }},
}};

}  // namespace

StateFields state_fields(const driver::Driver& d) {
    StateFields f;
    for (size_t i = 0; i < kFields.size(); ++i) f[i] = {kFields[i].name, kFields[i].get(d), kFields[i].form};
    return f;
}

// Unrolled over the constant table, so that each field's read is inlined.
StateValues state_values(const driver::Driver& d) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return StateValues{kFields[I].get(d)...};
    }(std::make_index_sequence<kStateFieldCount>{});
}

// Each field read and compared where it is read, unrolled like state_values:
// the values never go through memory before they are compared.
size_t changed_fields(const driver::Driver& d, StateValues& last, uint8_t* fields, int32_t* xors) {
    size_t n = 0;
    auto compare = [&](size_t i, int32_t now) __attribute__((always_inline)) {
        if (now == last[i]) return;
        fields[n] = uint8_t(i);
        xors[n] = now ^ last[i];
        ++n;
        last[i] = now;
    };
    [&]<size_t... I>(std::index_sequence<I...>) {
        (compare(I, kFields[I].get(d)), ...);
    }(std::make_index_sequence<kStateFieldCount>{});
    return n;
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
