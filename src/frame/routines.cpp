#include "frame/routines.h"

#include <array>

#include "frame/entry_table.h"
#include "frame/lifecycle.h"
#include "frame/load.h"
#include "geometry/bus_line.h"
#include "geometry/clipped_line.h"
#include "geometry/grid.h"
#include "geometry/point_list.h"
#include "geometry/reserved_entry.h"
#include "geometry/state_entries.h"
#include "raster/area_entries.h"
#include "raster/mode_entries.h"
#include "raster/rect_entries.h"

namespace cpt::frame {

namespace {

template <typename Adapter>
constexpr RoutineBinding bind() {
    return {&Adapter::call, Adapter::arg_bytes, &Adapter::fits};
}

template <auto Fn>
constexpr RoutineBinding entry() {
    return bind<EntryAdapter<Fn>>();
}

template <int Slot>
constexpr RoutineBinding unbuilt() {
    return bind<UnbuiltEntry<kEntryTable[Slot].arg_bytes>>();
}

constexpr std::array<RoutineBinding, kSlotCount> kRoutines{{
    entry<&open_display>(),              // 0
    entry<&close_display>(),             // 1
    entry<&attach_display>(),            // 2
    entry<&detach_display>(),            // 3
    entry<&get_work_buffer>(),           // 4
    unbuilt<5>(),                        // 5 show_identity
    entry<&geometry::get_extent>(),      // 6
    entry<&geometry::get_colour>(),      // 7
    entry<&geometry::set_colour>(),      // 8
    entry<&geometry::get_zoom>(),        // 9
    entry<&geometry::set_zoom>(),        // 10
    entry<&geometry::set_clip>(),        // 11
    entry<&geometry::set_origin>(),      // 12
    unbuilt<13>(),                       // 13 place_cursor
    unbuilt<14>(),                       // 14 set_cursor_style
    entry<&geometry::save_state>(),      // 15
    entry<&geometry::restore_state>(),   // 16
    unbuilt<17>(),                       // 17 thick_arc
    entry<&geometry::reserved_entry>(),  // 18
    entry<&geometry::bus_line>(),        // 19
    entry<&geometry::bus_line_rel>(),    // 20
    unbuilt<21>(),                       // 21 oval
    unbuilt<22>(),                       // 22 oval_rel
    entry<&geometry::styled_line>(),     // 23
    entry<&geometry::styled_line_rel>(), // 24
    entry<&geometry::grid>(),            // 25
    entry<&geometry::grid_offset>(),     // 26
    entry<&geometry::plot_points>(),     // 27
    entry<&geometry::line>(),            // 28
    entry<&geometry::line_rel>(),        // 29
    entry<&geometry::move_to>(),         // 30
    entry<&geometry::move_rel>(),        // 31
    unbuilt<32>(),                       // 32 draw_bitmap
    unbuilt<33>(),                       // 33 text_cstr
    unbuilt<34>(),                       // 34 text_cstr_rel
    unbuilt<35>(),                       // 35 text_cstr_sized
    unbuilt<36>(),                       // 36 text_cstr_sized_rel
    unbuilt<37>(),                       // 37 text_pstr
    unbuilt<38>(),                       // 38 text_pstr_rel
    unbuilt<39>(),                       // 39 text_pstr_sized
    unbuilt<40>(),                       // 40 text_pstr_sized_rel
    unbuilt<41>(),                       // 41 wide_line
    unbuilt<42>(),                       // 42 wide_line_rel
    entry<&raster::clear_rect>(),        // 43
    entry<&raster::fill_rect>(),         // 44
    entry<&raster::invert_rect>(),       // 45
    entry<&raster::set_xor_mode>(),      // 46
    entry<&raster::set_or_mode>(),       // 47
    entry<&raster::set_xor_mode>(),      // 48
    entry<&raster::save_area>(),         // 49
    entry<&raster::restore_area>(),      // 50
    entry<&raster::read_rows>(),         // 51
}};

constexpr bool bindings_match_table() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (kRoutines[size_t(slot)].arg_bytes != kEntryTable[size_t(slot)].arg_bytes) return false;
        if (!arg_bytes_match_kinds(kEntryTable[size_t(slot)])) return false;
        if (!kRoutines[size_t(slot)].fits(kEntryTable[size_t(slot)].args)) return false;
    }
    return true;
}
static_assert(bindings_match_table(), "an entry's parameters disagree with its argument bytes in the EntryTable");

constexpr RoutineBinding kLoad = entry<&load>();
static_assert(kLoad.arg_bytes == 4 && kLoad.fits("x"));

}  // namespace

const RoutineBinding& routine_for_slot(int slot) { return kRoutines[size_t(slot)]; }
const RoutineBinding& load_routine() { return kLoad; }

}  // namespace cpt::frame
