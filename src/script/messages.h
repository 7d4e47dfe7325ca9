// The parser's messages: how a token is shown, what an argument kind is
// called, the label of the word being read, and the text of each error
// beyond a fixed phrase. Built only when a line is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cptdrv/frame/entry_table.h"

namespace cpt::script {

// A token as messages show it: escaped, in single quotes, cut short when long.
std::string quoted_token(std::string_view token);

// How a script writes an argument of an EntryTable kind letter, for messages
// and the entry list: "unsigned word", "out-word pointer _", ...
std::string_view kind_text(char kind);

// What an entry of a ResultKind returns, for the entry list and the reference:
// "none", "word", "byte", "far pointer".
std::string_view result_text(frame::ResultKind result);

// The same with its article: "an unsigned word", "a point list [x,y,...]".
std::string kind_description(char kind);

// What a word being read is, for the label its errors start with.
struct WordRole {
    enum class Kind : uint8_t { None, Argument, RawWord, LoadMarker, PeekSegment, PeekOffset };
    Kind kind = Kind::None;
    uint8_t slot = 0;            // Argument, RawWord
    size_t index = 0;            // Argument, RawWord: from 0
    std::optional<size_t> item;  // an item of a point list argument, from 0
};

// "fill_rect argument 4 (y2)", "slot 3 word 2", "@load marker", with
// ", point list item 5" for an item of a list.
std::string word_label(const WordRole& role);

// The errors of one word: `label` is word_label's.
std::string not_a_number(std::string_view label, std::string_view token);
std::string not_a_word(std::string_view label, std::string_view token);
std::string wrong_form(std::string_view label, std::string_view token, char kind);

// "fill_rect takes 4 arguments (x1, y1, x2, y2), 3 given".
std::string wrong_argument_count(const frame::EntryInfo& entry, size_t given);
// "slot 3 takes 4 words, 2 given".
std::string wrong_word_count(int slot, size_t words, size_t given);
// "unknown entry 'fil_rect'; did you mean 'fill_rect'?", and the same for a directive.
std::string unknown_entry(std::string_view token);
std::string unknown_directive(std::string_view token, std::span<const std::string_view> directives);

// A call whose pointer arguments need more host memory than one call has.
std::string too_much_host_memory(const frame::EntryInfo& entry, uint32_t bytes, uint32_t available);
// A plot_points list that ends before its count and holds no (0, 0) pair.
std::string short_point_list(size_t pairs, int count);
// A draw_bitmap bitmap that holds fewer bytes than the call reads.
std::string short_bitmap(size_t held, uint64_t rows, uint64_t bytes, bool turned);

}  // namespace cpt::script
