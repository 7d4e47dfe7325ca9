#include "tool_main.h"

#include <iostream>
#include <new>

#include "command_line.h"

namespace cpt::tools {

int run_tool(const std::string& tool, const std::function<int()>& body) {
    // What the tool printed comes before what went wrong.
    auto report = [&](const std::string& message) {
        std::cout.flush();
        std::cerr << tool << ": " << message << "\n";
    };
    try {
        return body();
    } catch (const UsageError& e) {
        report(e.what());
        std::cerr << "Try '" << tool << " --help' for more information.\n";
        return kExitBadInput;
    } catch (const InputError& e) {
        report(e.what());
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        report("out of memory");
        return kExitFailed;
    } catch (const std::exception& e) {
        report(e.what());
        return kExitFailed;
    } catch (...) {
        report("unexpected failure");
        return kExitFailed;
    }
}

}  // namespace cpt::tools
