// `cptdraw --entries`: every slot of the EntryTable as a script writes it,
// with its arguments' names and kinds, argument bytes and result.
#pragma once

#include <ostream>

namespace cpt::cptdraw {

void write_entry_list(std::ostream& out);

}  // namespace cpt::cptdraw
