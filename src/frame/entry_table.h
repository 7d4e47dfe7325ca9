// The 52 slots of the EntryTable: name, argument bytes removed on return,
// argument kinds in the host's order, and the kind of result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cpt::frame {

inline constexpr int kSlotCount = 52;

// Argument kinds, one letter per argument in the host's order:
//   u unsigned word, s signed word,
//   o far pointer to an out-word, b far pointer to an out-byte, r far pointer to a read-back record,
//   c far pointer to a NUL-terminated string, p far pointer to a length-prefixed string,
//   x far pointer to raw bytes, l far pointer to a point list.
enum class ResultKind : uint8_t { None, Word, Byte, FarPointer };

struct EntrySpec {
    std::string_view name;
    uint8_t arg_bytes;
    std::string_view args;
    ResultKind result;
};

inline constexpr std::array<EntrySpec, kSlotCount> kEntryTable{{
    {"open_display", 10, "oub", ResultKind::Word},
    {"close_display", 0, "", ResultKind::None},
    {"attach_display", 10, "oub", ResultKind::Word},
    {"detach_display", 0, "", ResultKind::None},
    {"get_work_buffer", 0, "", ResultKind::FarPointer},
    {"show_identity", 0, "", ResultKind::None},
    {"get_extent", 8, "oo", ResultKind::None},
    {"get_colour", 0, "", ResultKind::Byte},
    {"set_colour", 2, "u", ResultKind::None},
    {"get_zoom", 0, "", ResultKind::Word},
    {"set_zoom", 2, "u", ResultKind::None},
    {"set_clip", 8, "ssss", ResultKind::None},
    {"set_origin", 4, "ss", ResultKind::None},
    {"place_cursor", 6, "uss", ResultKind::None},
    {"set_cursor_style", 4, "us", ResultKind::None},
    {"save_state", 0, "", ResultKind::None},
    {"restore_state", 0, "", ResultKind::None},
    {"thick_arc", 16, "ssssssss", ResultKind::None},
    {"reserved_entry", 6, "uuu", ResultKind::None},
    {"bus_line", 8, "ssss", ResultKind::None},
    {"bus_line_rel", 4, "ss", ResultKind::None},
    {"oval", 10, "ssssu", ResultKind::None},
    {"oval_rel", 10, "ssssu", ResultKind::None},
    {"styled_line", 8, "ssss", ResultKind::None},
    {"styled_line_rel", 4, "ss", ResultKind::None},
    {"grid", 2, "u", ResultKind::None},
    {"grid_offset", 6, "uss", ResultKind::None},
    {"plot_points", 6, "sl", ResultKind::None},
    {"line", 8, "ssss", ResultKind::None},
    {"line_rel", 4, "ss", ResultKind::None},
    {"move_to", 4, "ss", ResultKind::None},
    {"move_rel", 4, "ss", ResultKind::None},
    {"draw_bitmap", 18, "xuussuuu", ResultKind::None},
    {"text_cstr", 10, "scss", ResultKind::None},
    {"text_cstr_rel", 10, "scss", ResultKind::None},
    {"text_cstr_sized", 12, "scsss", ResultKind::None},
    {"text_cstr_sized_rel", 12, "scsss", ResultKind::None},
    {"text_pstr", 8, "pss", ResultKind::None},
    {"text_pstr_rel", 8, "pss", ResultKind::None},
    {"text_pstr_sized", 10, "psss", ResultKind::None},
    {"text_pstr_sized_rel", 10, "psss", ResultKind::None},
    {"wide_line", 12, "ssssuu", ResultKind::None},
    {"wide_line_rel", 8, "ssuu", ResultKind::None},
    {"clear_rect", 8, "ssss", ResultKind::None},
    {"fill_rect", 8, "ssss", ResultKind::None},
    {"invert_rect", 8, "ssss", ResultKind::None},
    {"set_xor_mode", 0, "", ResultKind::None},
    {"set_or_mode", 0, "", ResultKind::None},
    {"set_xor_mode", 0, "", ResultKind::None},
    {"save_area", 8, "uuuu", ResultKind::None},
    {"restore_area", 0, "", ResultKind::None},
    {"read_rows", 8, "uur", ResultKind::None},
}};

// Slot 48 repeats slot 46's routine.
inline constexpr int kXorModeSlot = 46;
inline constexpr int kXorModeAliasSlot = 48;

constexpr int arg_kind_bytes(char kind) { return (kind == 'u' || kind == 's') ? 2 : 4; }

constexpr bool arg_bytes_match_kinds(const EntrySpec& e) {
    int total = 0;
    for (char k : e.args) total += arg_kind_bytes(k);
    return total == e.arg_bytes;
}

// The first slot with that name (set_xor_mode is slot 46).
constexpr std::optional<int> slot_by_name(std::string_view name) {
    for (int i = 0; i < kSlotCount; ++i)
        if (kEntryTable[size_t(i)].name == name) return i;
    return std::nullopt;
}

}  // namespace cpt::frame
