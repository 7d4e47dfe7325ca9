// Suggestions for a mistyped name: the known names nearest to it by edit
// distance, for messages such as "unknown entry 'fil_rect'; did you mean
// 'fill_rect'?".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cpt::script {

// Levenshtein distance: insertions, deletions and substitutions of one character.
size_t edit_distance(std::string_view a, std::string_view b);

// "; did you mean 'a'?" ("'a' or 'b'", "'a', 'b' or 'c'") naming every name at
// the smallest distance from word, when that distance is small for the word's
// length; "" otherwise. A name listed twice is named once.
std::string did_you_mean(std::string_view word, std::span<const std::string_view> names);

}  // namespace cpt::script
