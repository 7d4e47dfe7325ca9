// `cptdraw --entries`: every slot of the EntryTable as a script writes it,
// with its arguments' names and kinds, argument bytes, result and whether its
// routine is built.
#pragma once

#include <ostream>
#include <string_view>

namespace cpt::cptdraw {

// How a script writes an argument of an EntryTable kind letter, for messages
// and the entry list: "unsigned word", "out-word pointer _", ...
std::string_view kind_text(char kind);

void write_entry_list(std::ostream& out);

}  // namespace cpt::cptdraw
