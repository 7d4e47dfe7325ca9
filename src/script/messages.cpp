#include "cptdrv/script/messages.h"

#include <array>

#include "cptdrv/script/literals.h"
#include "cptdrv/script/nearest_names.h"

namespace cpt::script {

namespace {

std::string counted(uint64_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

std::string quoted_token(std::string_view token) {
    constexpr size_t kShown = 40;
    const bool cut = token.size() > kShown;
    std::string out(1, '\'');
    out += escape_text(token.substr(0, cut ? kShown : token.size()));
    out += cut ? "...'" : "'";
    return out;
}

std::string_view result_text(frame::ResultKind result) {
    switch (result) {
    case frame::ResultKind::None: return "none";
    case frame::ResultKind::Word: return "word";
    case frame::ResultKind::Byte: return "byte";
    case frame::ResultKind::FarPointer: return "far pointer";
    }
    return "";
}

std::string_view kind_text(char kind) {
    switch (kind) {
    case 'u': return "unsigned word";
    case 's': return "signed word";
    case 'o': return "out-word pointer _";
    case 'b': return "out-byte pointer _";
    case 'r': return "read-back record pointer _";
    case 'c': return "NUL-terminated string \"...\"";
    case 'p': return "length-prefixed string \"...\"";
    case 'x': return "bytes:HEX";
    case 'l': return "point list [x,y,...]";
    case 'w': return "word";
    }
    return "argument";
}

std::string kind_description(char kind) {
    const std::string_view text = kind_text(kind);
    const bool vowel = std::string_view("aeiouAEIOU").find(text.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(text);
}

std::string word_label(const WordRole& role) {
    std::string label;
    switch (role.kind) {
    case WordRole::Kind::None: break;
    case WordRole::Kind::Argument: {
        const frame::EntryInfo& e = frame::kEntryTable[role.slot];
        label = std::string(e.name) + " argument " + std::to_string(role.index + 1) + " (" +
                std::string(frame::arg_name(e, role.index)) + ")";
        break;
    }
    case WordRole::Kind::RawWord:
        label = "slot " + std::to_string(role.slot) + " word " + std::to_string(role.index + 1);
        break;
    case WordRole::Kind::LoadMarker: label = "@load marker"; break;
    case WordRole::Kind::PeekSegment: label = "@peek segment"; break;
    case WordRole::Kind::PeekOffset: label = "@peek offset"; break;
    }
    if (role.item) label += ", point list item " + std::to_string(*role.item);
    return label;
}

std::string not_a_number(std::string_view label, std::string_view token) {
    const bool hex_digits = token.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    return std::string(label) + ": expected a number, got " + quoted_token(token) +
           (hex_digits ? "; hexadecimal is written with 0x, as 0x" + std::string(token) : "");
}

std::string not_a_word(std::string_view label, std::string_view token) {
    return std::string(label) + ": " + quoted_token(token) + " is outside -32768..65535";
}

std::string wrong_form(std::string_view label, std::string_view token, char kind) {
    return std::string(label) + ": expected " + kind_description(kind) + ", got " + quoted_token(token);
}

std::string wrong_argument_count(const frame::EntryInfo& e, size_t given) {
    std::string names;
    for (size_t i = 0; i < e.args.size(); ++i) names += (i ? ", " : "") + std::string(frame::arg_name(e, i));
    return std::string(e.name) + " takes " + counted(e.args.size(), "argument") +
           (names.empty() ? "" : " (" + names + ")") + ", " + std::to_string(given) + " given";
}

std::string wrong_word_count(int slot, size_t words, size_t given) {
    return "slot " + std::to_string(slot) + " takes " + counted(words, "word") + ", " + std::to_string(given) +
           " given";
}

std::string unknown_entry(std::string_view token) {
    std::array<std::string_view, frame::kSlotCount> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = frame::kEntryTable[i].name;
    return "unknown entry " + quoted_token(token) + did_you_mean(token, names);
}

std::string unknown_directive(std::string_view token, std::span<const std::string_view> directives) {
    return "unknown directive " + quoted_token(token) + did_you_mean(token, directives);
}

std::string too_much_host_memory(const frame::EntryInfo& e, uint32_t bytes, uint32_t available) {
    return std::string(e.name) + ": its pointer arguments take " + std::to_string(bytes) +
           " bytes of host memory, more than the " + std::to_string(available) +
           " the host has for the arguments of one call";
}

std::string short_point_list(size_t pairs, int count) {
    return "plot_points: the point list holds " + counted(pairs, "pair") + ", fewer than the count of " +
           std::to_string(count) + ", and no (0, 0) pair ends it";
}

std::string short_bitmap(size_t held, uint64_t rows, uint64_t bytes, bool turned) {
    return "draw_bitmap: the bitmap holds " + counted(held, "byte") + "; " + (turned ? "its source, " : "its ") +
           counted(rows, "row") + " of " + counted(bytes, "byte") + (turned ? ", needs " : " need ") +
           std::to_string(rows * bytes);
}

}  // namespace cpt::script
