#include "tool_main.h"

#include <iostream>
#include <new>

#include "command_line.h"
#include "standard_output.h"

namespace cpt::tools {

int run_tool(const std::string& tool, const std::function<int()>& body, const ToolStatuses& statuses) {
    take_standard_output();
    // What the tool printed comes before what went wrong.
    auto report = [&](const std::string& message) {
        std::cout.flush();
        std::cerr << tool << ": " << message << "\n";
    };
    int status = statuses.failed;
    try {
        status = body();
        finish_standard_output();
        return status;
    } catch (const UsageError& e) {
        report(e.what());
        std::cerr << "Try '" << tool << " --help' for more information.\n";
        status = statuses.bad_input;
    } catch (const InputError& e) {
        report(e.what());
        status = statuses.bad_input;
    } catch (const std::bad_alloc&) {
        report("out of memory");
        status = statuses.failed;
    } catch (const std::exception& e) {
        report(e.what());
        status = statuses.failed;
    } catch (...) {
        report("unexpected failure");
        status = statuses.failed;
    }
    // What was printed before the failure still goes out; a write that fails
    // now was reported above or is not the tool's first trouble.
    try {
        finish_standard_output();
    } catch (const std::exception&) {
    }
    return status;
}

}  // namespace cpt::tools
