// cptdos's own exit statuses. The program's exit code passes through as it
// is; the outcomes cptdos chooses itself are 1 (the display differs from
// --expect, or an output could not be written), 2 (bad options, program,
// driver or reference) and 3 (the program was stopped), or with
// --status-base N those plus N: 124 moves them to 125, 126 and 127, where a
// program's own exit code does not land by accident.
#pragma once

#include <string>

#include "command_line.h"
#include "tool_main.h"

namespace cpt::cptdos {

class ExitStatuses {
public:
    void declare(tools::CommandLine& cli);
    // Takes --status-base from argv before the options are parsed, so that
    // an error parse() finds gets the status asked for too.
    void read_early(const tools::CommandLine& cli, int argc, const char* const* argv);

    int differs() const { return base_ + tools::kExitFailed; }
    int failed() const { return base_ + tools::kExitFailed; }
    int stopped() const { return base_ + kStopped; }
    // Where run_tool looks when the work throws: read then, so a base named
    // on the command line counts.
    const tools::ToolStatuses& thrown() const { return thrown_; }

private:
    static constexpr int kStopped = 3;
    void set_base(int base);

    int base_ = 0;
    tools::ToolStatuses thrown_;
};

// The exit status text of --help.
std::string exit_status_help();

}  // namespace cpt::cptdos
