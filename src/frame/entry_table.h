// The 52 slots of the EntryTable: name, argument bytes removed on return,
// argument kinds and names in the host's order, and the kind of result.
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

struct EntryInfo {
    std::string_view name;
    uint8_t arg_bytes;
    std::string_view args;
    std::string_view arg_names;  // one per kind letter, separated by blanks
    ResultKind result;
};

inline constexpr std::array<EntryInfo, kSlotCount> kEntryTable{{
    {"open_display", 10, "oub", "work_segment max_zoom status", ResultKind::Word},
    {"close_display", 0, "", "", ResultKind::None},
    {"attach_display", 10, "oub", "work_segment max_zoom status", ResultKind::Word},
    {"detach_display", 0, "", "", ResultKind::None},
    {"get_work_buffer", 0, "", "", ResultKind::FarPointer},
    {"show_identity", 0, "", "", ResultKind::None},
    {"get_extent", 8, "oo", "max_x max_y", ResultKind::None},
    {"get_colour", 0, "", "", ResultKind::Byte},
    {"set_colour", 2, "u", "index", ResultKind::None},
    {"get_zoom", 0, "", "", ResultKind::Word},
    {"set_zoom", 2, "u", "divisor", ResultKind::None},
    {"set_clip", 8, "ssss", "xmin ymin xmax ymax", ResultKind::None},
    {"set_origin", 4, "ss", "x y", ResultKind::None},
    {"place_cursor", 6, "uss", "visible x y", ResultKind::None},
    {"set_cursor_style", 4, "us", "crosshair half_length", ResultKind::None},
    {"save_state", 0, "", "", ResultKind::None},
    {"restore_state", 0, "", "", ResultKind::None},
    {"thick_arc", 16, "ssssssss", "cx cy start_x start_y end_x end_y radius width", ResultKind::None},
    {"reserved_entry", 6, "uuu", "w1 w2 w3", ResultKind::None},
    {"bus_line", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"bus_line_rel", 4, "ss", "dx dy", ResultKind::None},
    {"oval", 10, "ssssu", "cx cy a b flag", ResultKind::None},
    {"oval_rel", 10, "ssssu", "dx dy a b flag", ResultKind::None},
    {"styled_line", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"styled_line_rel", 4, "ss", "dx dy", ResultKind::None},
    {"grid", 2, "u", "spacing", ResultKind::None},
    {"grid_offset", 6, "uss", "spacing ox oy", ResultKind::None},
    {"plot_points", 6, "sl", "count points", ResultKind::None},
    {"line", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"line_rel", 4, "ss", "dx dy", ResultKind::None},
    {"move_to", 4, "ss", "x y", ResultKind::None},
    {"move_rel", 4, "ss", "dx dy", ResultKind::None},
    {"draw_bitmap", 18, "xuussuuu", "bitmap rows bytes_per_row dx dy src_last_x src_last_y transform",
     ResultKind::None},
    {"text_cstr", 10, "scss", "max_len text x y", ResultKind::None},
    {"text_cstr_rel", 10, "scss", "max_len text dx dy", ResultKind::None},
    {"text_cstr_sized", 12, "scsss", "max_len text x y size", ResultKind::None},
    {"text_cstr_sized_rel", 12, "scsss", "max_len text dx dy size", ResultKind::None},
    {"text_pstr", 8, "pss", "text x y", ResultKind::None},
    {"text_pstr_rel", 8, "pss", "text dx dy", ResultKind::None},
    {"text_pstr_sized", 10, "psss", "text x y size", ResultKind::None},
    {"text_pstr_sized_rel", 10, "psss", "text dx dy size", ResultKind::None},
    {"wide_line", 12, "ssssuu", "x1 y1 x2 y2 width flag", ResultKind::None},
    {"wide_line_rel", 8, "ssuu", "dx dy width flag", ResultKind::None},
    {"clear_rect", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"fill_rect", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"invert_rect", 8, "ssss", "x1 y1 x2 y2", ResultKind::None},
    {"set_xor_mode", 0, "", "", ResultKind::None},
    {"set_or_mode", 0, "", "", ResultKind::None},
    {"set_xor_mode", 0, "", "", ResultKind::None},
    {"save_area", 8, "uuuu", "x1 y1 x2 y2", ResultKind::None},
    {"restore_area", 0, "", "", ResultKind::None},
    {"read_rows", 8, "uur", "first_row count report", ResultKind::None},
}};

// Slot 48 repeats slot 46's routine.
inline constexpr int kXorModeSlot = 46;
inline constexpr int kXorModeAliasSlot = 48;

constexpr int arg_kind_bytes(char kind) { return (kind == 'u' || kind == 's') ? 2 : 4; }

constexpr bool arg_bytes_match_kinds(const EntryInfo& e) {
    int total = 0;
    for (char k : e.args) total += arg_kind_bytes(k);
    return total == e.arg_bytes;
}

constexpr bool arg_names_match_kinds(const EntryInfo& e) {
    size_t names = 0;
    for (size_t i = 0; i < e.arg_names.size(); ++i)
        if (e.arg_names[i] != ' ' && (i == 0 || e.arg_names[i - 1] == ' ')) ++names;
    return names == e.args.size();
}

static_assert(
    [] {
        for (const EntryInfo& e : kEntryTable)
            if (!arg_names_match_kinds(e)) return false;
        return true;
    }(),
    "every argument kind has a name");

// The name of argument i of an entry.
constexpr std::string_view arg_name(const EntryInfo& e, size_t i) {
    std::string_view rest = e.arg_names;
    for (; i > 0; --i) rest.remove_prefix(rest.find(' ') + 1);
    return rest.substr(0, rest.find(' '));
}

// The first slot with that name (set_xor_mode is slot 46).
constexpr std::optional<int> slot_by_name(std::string_view name) {
    for (int i = 0; i < kSlotCount; ++i)
        if (kEntryTable[size_t(i)].name == name) return i;
    return std::nullopt;
}

}  // namespace cpt::frame
