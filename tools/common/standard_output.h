// Standard output as the tools write it: std::cout goes through an FdOutput
// of its own, so that a failed write is reported with its cause and as
// "standard output", at the first step that finds it, and so that a tool
// whose last write fails (--help > /dev/full) does not exit 0.
#pragma once

namespace cpt::tools {

// From here on std::cout writes through the FdOutput (run_tool does this).
void take_standard_output();
// Throws WriteError if a write to standard output has failed.
void check_standard_output();
// Writes out what std::cout holds and gives it back its own buffer; throws
// WriteError if any write failed.
void finish_standard_output();

}  // namespace cpt::tools
