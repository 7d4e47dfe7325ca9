// The step-through viewer: one self-contained HTML page (its script and the
// run inside it, nothing fetched) showing a RunRecord call by call.
#pragma once

#include <ostream>
#include <string>

#include "run_record.h"

namespace cpt::inspect {

// title: what was run, shown at the top of the page.
void write_viewer_page(std::ostream& out, const RunRecord& run, const std::string& title);

}  // namespace cpt::inspect
