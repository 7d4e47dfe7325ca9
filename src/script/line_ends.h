// Line ends as scripts come: LF, CR LF, or a CR alone (the old Macintosh
// form), which the parser, working on LF, would read as one long line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cpt::script {

// The text with each CR that no LF follows made an LF, so that every form
// gives the same lines; nullopt when there is none (the common case: the
// parser calls it only when its count of the lines saw a CR).
std::optional<std::string> lone_cr_as_lf(std::string_view text);

}  // namespace cpt::script
