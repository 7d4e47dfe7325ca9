#include "cptdrv/frame/routines.h"

#include <array>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/lifecycle.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/geometry/area_entries.h"
#include "cptdrv/geometry/bus_line.h"
#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/grid.h"
#include "cptdrv/geometry/mode_entries.h"
#include "cptdrv/geometry/point_list.h"
#include "cptdrv/geometry/rect_entries.h"
#include "cptdrv/geometry/reserved_entry.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/shapes/oval.h"
#include "cptdrv/shapes/thick_arc.h"
#include "cptdrv/shapes/wide_line.h"
#include "cptdrv/text/bitmap_text.h"
#include "cptdrv/text/cursor_entries.h"
#include "cptdrv/text/draw_bitmap.h"
#include "cptdrv/text/identity_line.h"
#include "cptdrv/text/stroke_text.h"

namespace cpt::frame {

namespace {

template <auto Fn>
constexpr RoutineBinding entry(std::string_view name) {
    using Adapter = EntryAdapter<Fn>;
    return {name, &Adapter::call, Adapter::arg_bytes, &Adapter::fits};
}

// A slot is bound by its entry's name: the function and the name come from one
// identifier, and the table below is checked name by name against the EntryTable,
// so a binding in the wrong slot does not compile.
#define CPT_ENTRY(ns, fn) entry<&ns::fn>(#fn)

constexpr std::array<RoutineBinding, kSlotCount> kRoutines{{
    CPT_ENTRY(frame, open_display),
    CPT_ENTRY(frame, close_display),
    CPT_ENTRY(frame, attach_display),
    CPT_ENTRY(frame, detach_display),
    CPT_ENTRY(frame, get_work_buffer),
    CPT_ENTRY(text, show_identity),
    CPT_ENTRY(geometry, get_extent),
    CPT_ENTRY(geometry, get_colour),
    CPT_ENTRY(geometry, set_colour),
    CPT_ENTRY(geometry, get_zoom),
    CPT_ENTRY(geometry, set_zoom),
    CPT_ENTRY(geometry, set_clip),
    CPT_ENTRY(geometry, set_origin),
    CPT_ENTRY(text, place_cursor),
    CPT_ENTRY(text, set_cursor_style),
    CPT_ENTRY(geometry, save_state),
    CPT_ENTRY(geometry, restore_state),
    CPT_ENTRY(shapes, thick_arc),
    CPT_ENTRY(geometry, reserved_entry),
    CPT_ENTRY(geometry, bus_line),
    CPT_ENTRY(geometry, bus_line_rel),
    CPT_ENTRY(shapes, oval),
    CPT_ENTRY(shapes, oval_rel),
    CPT_ENTRY(geometry, styled_line),
    CPT_ENTRY(geometry, styled_line_rel),
    CPT_ENTRY(geometry, grid),
    CPT_ENTRY(geometry, grid_offset),
    CPT_ENTRY(geometry, plot_points),
    CPT_ENTRY(geometry, line),
    CPT_ENTRY(geometry, line_rel),
    CPT_ENTRY(geometry, move_to),
    CPT_ENTRY(geometry, move_rel),
    CPT_ENTRY(text, draw_bitmap),
    CPT_ENTRY(text, text_cstr),
    CPT_ENTRY(text, text_cstr_rel),
    CPT_ENTRY(text, text_cstr_sized),
    CPT_ENTRY(text, text_cstr_sized_rel),
    CPT_ENTRY(text, text_pstr),
    CPT_ENTRY(text, text_pstr_rel),
    CPT_ENTRY(text, text_pstr_sized),
    CPT_ENTRY(text, text_pstr_sized_rel),
    CPT_ENTRY(shapes, wide_line),
    CPT_ENTRY(shapes, wide_line_rel),
    CPT_ENTRY(geometry, clear_rect),
    CPT_ENTRY(geometry, fill_rect),
    CPT_ENTRY(geometry, invert_rect),
    CPT_ENTRY(geometry, set_xor_mode),
    CPT_ENTRY(geometry, set_or_mode),
    CPT_ENTRY(geometry, set_xor_mode),  // slot 48 repeats slot 46
    CPT_ENTRY(geometry, save_area),
    CPT_ENTRY(geometry, restore_area),
    CPT_ENTRY(geometry, read_rows),
}};

#undef CPT_ENTRY

constexpr bool bindings_match_table() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const RoutineBinding& b = kRoutines[size_t(slot)];
        const EntryInfo& e = kEntryTable[size_t(slot)];
        if (b.name != e.name || b.arg_bytes != e.arg_bytes) return false;
        if (!arg_bytes_match_kinds(e) || !b.fits(e.args)) return false;
    }
    return true;
}
static_assert(bindings_match_table(),
              "a slot's binding disagrees with the EntryTable in name, argument bytes or argument kinds");

constexpr RoutineBinding kLoad = entry<&load>("load");
static_assert(kLoad.arg_bytes == 4 && kLoad.fits("x"));

}  // namespace

const RoutineBinding& routine_for_slot(int slot) { return kRoutines[size_t(slot)]; }
const RoutineBinding& load_routine() { return kLoad; }

}  // namespace cpt::frame
