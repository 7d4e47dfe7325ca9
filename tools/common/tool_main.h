// What every tool's main does around its work: usage errors and bad input
// files end with exit status 2 and one line on standard error, any other
// failure with status 1; no exception leaves main.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace cpt::tools {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;

// A file the tool was given that it cannot use: reported as "TOOL: PATH: reason".
class InputError : public std::runtime_error {
public:
    InputError(const std::string& path, const std::string& reason) : std::runtime_error(path + ": " + reason) {}
};

// The statuses run_tool gives what body throws (cptdos can move them; they
// are read once body has thrown).
struct ToolStatuses {
    int failed = kExitFailed;
    int bad_input = kExitBadInput;
};

// Runs body and returns its exit status, or reports what it threw as "TOOL: message"
// (a UsageError with a pointer to --help) and returns the status that belongs to it.
// Standard output goes through take_standard_output(): a write to it that
// failed, even the last, is reported as a failure.
int run_tool(const std::string& tool, const std::function<int()>& body, const ToolStatuses& statuses = {});

}  // namespace cpt::tools
