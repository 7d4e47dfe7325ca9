#include "cptdrv/script/line_ends.h"

#include <cstring>

namespace cpt::script {

namespace {

bool lone_cr_at(std::string_view text, size_t i) {
    return text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
}

}  // namespace

std::optional<std::string> lone_cr_as_lf(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (p == nullptr) return std::nullopt;
        if (!lone_cr_at(text, size_t(p - begin))) continue;
        std::string out(text);
        for (size_t i = size_t(p - begin); i < out.size(); ++i)
            if (lone_cr_at(text, i)) out[i] = '\n';
        return out;
    }
    return std::nullopt;
}

}  // namespace cpt::script
