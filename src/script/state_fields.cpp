#include "cptdrv/script/state_fields.h"

#include <cstring>
#include <utility>

#include "cptdrv/platform/far_ptr.h"

namespace cpt::script {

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
    return [&]<size_t... I>(std::index_sequence<I...>) { return StateValues{kFields[I].get(d)...}; }
    (std::make_index_sequence<kStateFieldCount>{});
}

LastState last_state(const driver::Driver& d) {
    LastState last{state_values(d), {}};
    std::memcpy(last.bytes.data(), &d.state, sizeof(d.state));
    return last;
}

namespace {

using driver::DrawingState;

// Runs of fields, in the order above, that lie side by side in DrawingState,
// From..To its bytes: a run whose bytes are as they were at the last
// comparison holds the values it held then, and is passed over whole.
template <size_t First, size_t End, size_t From, size_t To>
struct Run {};

constexpr size_t field(std::string_view name) {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].name == name) return i;
    throw "no such field";
}

// Each run from its first field's member to its last's.
#define CPT_FIELD_RUN(first, last, first_member, last_member)                \
    Run<field(first), field(last) + 1, offsetof(DrawingState, first_member), \
        offsetof(DrawingState, last_member) + sizeof(DrawingState::last_member)>
using RunBefore = CPT_FIELD_RUN("cursor_x", "map_zoom", cursor_x, map_zoom);
using RunClip = CPT_FIELD_RUN("clip_xmin", "origin_y", clip_xmin, origin_y);
using RunVideo = CPT_FIELD_RUN("graphics_on", "area_saved", graphics_on, area_saved);
using RunSaved =
    Run<field("saved_state.colour"), field("saved_state.origin_y") + 1, offsetof(DrawingState, saved_state),
        offsetof(DrawingState, saved_state) + sizeof(driver::SavedState)>;
#undef CPT_FIELD_RUN
constexpr size_t kCurX = field("cur_x"), kOutside = field("raster_mode");
static_assert(field("map_zoom") + 1 == kCurX && field("cur_y") + 1 == field("clip_xmin") &&
              field("origin_y") + 1 == field("graphics_on") && field("area_saved") + 1 == field("saved_state.colour") &&
              field("saved_state.origin_y") + 1 == kOutside);

}  // namespace

// Each field read and compared where it is read, unrolled like state_values:
// the values never go through memory before they are compared. cur_x and
// cur_y (most calls move them) and the fields outside the state's bytes are
// compared always, every other field only when its run's bytes differ.
size_t changed_fields(const driver::Driver& d, LastState& last, uint8_t* fields, int32_t* xors) {
    size_t n = 0;
    auto compare = [&](size_t i, int32_t now) __attribute__((always_inline)) {
        if (now == last.values[i]) return;
        fields[n] = uint8_t(i);
        xors[n] = now ^ last.values[i];
        ++n;
        last.values[i] = now;
    };
    auto fields_from = [&]<size_t First, size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
        (compare(First + I, kFields[First + I].get(d)), ...);
    };
    const auto* now = reinterpret_cast<const uint8_t*>(&d.state);
    auto run = [&]<size_t First, size_t End, size_t From, size_t To>(Run<First, End, From, To>)
        __attribute__((always_inline)) {
        if (std::memcmp(now + From, last.bytes.data() + From, To - From) == 0) return;
        fields_from.template operator()<First>(std::make_index_sequence<End - First>{});
        std::memcpy(last.bytes.data() + From, now + From, To - From);
    };
    run(RunBefore{});
    fields_from.template operator()<kCurX>(std::make_index_sequence<2>{});
    run(RunClip{});
    run(RunVideo{});
    run(RunSaved{});
    fields_from.template operator()<kOutside>(std::make_index_sequence<kStateFieldCount - kOutside>{});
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

}  // namespace cpt::script
