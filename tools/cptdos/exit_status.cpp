#include "exit_status.h"

namespace cpt::cptdos {

namespace {

constexpr const char* kOption = "--status-base";
// The highest status cptdos itself gives must stay a status.
constexpr int kMaxBase = 255 - 3;

int parse_base(const std::string& text) { return int(tools::parse_count(kOption, text, 0, kMaxBase)); }

}  // namespace

void ExitStatuses::set_base(int base) {
    base_ = base;
    thrown_ = {base + tools::kExitFailed, base + tools::kExitBadInput};
}

void ExitStatuses::declare(tools::CommandLine& cli) {
    cli.value(kOption, "N",
              "add N to the exit statuses cptdos chooses itself (1, 2, 3);\n"
              "124 gives 125, 126, 127, apart from a program's usual codes",
              [this](const std::string& v) { set_base(parse_base(v)); });
}

void ExitStatuses::read_early(const tools::CommandLine& cli, int argc, const char* const* argv) {
    const std::optional<std::string> v = cli.value_in(argc, argv, kOption);
    if (!v) return;
    try {
        set_base(parse_base(*v));
    } catch (const tools::UsageError&) {
        // parse() reports it, with the status of no base
    }
}

std::string exit_status_help() {
    return "exit status: the program's exit code, unless cptdos chose the status, which it\n"
           "then names in a line on standard error: 1 the display differs from --expect\n"
           "(or an output could not be written whole), 2 bad options, program, driver, input\n"
           "file or reference, 3 the program was stopped (unsupported service, CPU fault,\n"
           "HLT, instruction or time limit, input ended while it waited for a key); each\n"
           "plus N with --status-base N. A stopped program's outputs (--png, --pbm,\n"
           "--record, ...) are still written, showing the run up to the stop.\n";
}

}  // namespace cpt::cptdos
