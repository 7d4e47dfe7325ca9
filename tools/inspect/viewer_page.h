// The step-through viewer: one self-contained HTML page (its script and the
// run inside it, nothing fetched) showing a RunRecord call by call.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "pixel_watch.h"
#include "run_record.h"

namespace cpt::inspect {

// labels: one for each step of the run; title: what was run, shown at the top of the page.
void write_viewer_page(std::ostream& out, const RunRecord& run, std::span<const CallLabel> labels,
                       const std::string& title);

}  // namespace cpt::inspect
