#include "cptdrv/script/nearest_names.h"

#include <algorithm>
#include <vector>

namespace cpt::script {

size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string did_you_mean(std::string_view word, std::span<const std::string_view> names) {
    // Two edits, or a third of the word for longer ones: further away, a
    // suggestion is more likely noise than help.
    const size_t limit = std::max<size_t>(2, word.size() / 3);
    size_t best = limit + 1;
    std::vector<std::string_view> nearest;
    for (std::string_view n : names) {
        // The distance is at least the difference in length: a long word is
        // near no name, and is never compared character by character.
        const size_t gap = word.size() > n.size() ? word.size() - n.size() : n.size() - word.size();
        if (gap > limit) continue;
        const size_t d = edit_distance(word, n);
        if (d > limit) continue;
        if (d < best) {
            best = d;
            nearest.clear();
        }
        if (d == best && std::find(nearest.begin(), nearest.end(), n) == nearest.end()) nearest.push_back(n);
    }
    if (nearest.empty()) return "";
    std::string out = "; did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i) {
        if (i > 0) out += i + 1 == nearest.size() ? " or " : ", ";
        out += '\'';
        out += nearest[i];
        out += '\'';
    }
    return out + "?";
}

}  // namespace cpt::script
