#include "device_options.h"

#include <sstream>

#include "input_file.h"
#include "tool_main.h"

namespace cpt::cptdos {

const char* const kDevicesHelp =
    "Keyboard BIOS int 16h 00h-02h, 05h, 10h-12h; timer int 08h (calling int 1Ch) and int\n"
    "1Ah 00h-02h, 04h; mouse int 33h 00h-10h, 13h, 14h, 1Ah-24h, 26h, 31h;\n"
    "Ctrl-C and Ctrl-Break through int 23h and 1Bh. The console functions read\n"
    "standard input when it is a file, a pipe or a socket, else the keyboard.\n"
    "Virtual time: --pace instructions make a second; the timer ticks 18.2065 times\n"
    "a second; a program that waits for a key lets time jump to the next event.\n"
    "\n"
    "INPUT FILES (--input): one event a line, played in virtual time:\n"
    "  key NAME     a character (a, A, !) or Enter, Esc, Tab, Backspace, Space,\n"
    "               F1-F12, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,\n"
    "               Break, each also with Shift+, Ctrl+ and Alt+\n"
    "  type \"TEXT\"  a key for each character (\\\" and \\\\ for \" and \\)\n"
    "  mouse X Y    the mouse moves there (the mouse driver's coordinates, clamped)\n"
    "  press B, release B, click B   with B left, right or middle\n"
    "  wait MS      virtual milliseconds pass\n"
    "  # comment\n"
    "An event comes the waits before it after the one before, or 50 ms after it\n"
    "when no wait comes between. A program that waits for a key once every event\n"
    "has happened is stopped at once (exit status 3); one that only polls the\n"
    "keyboard or the mouse is stopped so once it has polled for 10 virtual seconds.\n";

namespace {

// "now", or a date and time as parse_moment reads them.
dos::Moment parse_clock(const std::string& text) {
    if (text == "now") return dos::host_now();
    const std::optional<dos::Moment> m = dos::parse_moment(text);
    if (!m)
        throw tools::UsageError("--clock wants now, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (1980 to 2099), got '" + text +
                                "'");
    return *m;
}

}  // namespace

void DeviceOptions::declare(tools::CommandLine& cli) {
    cli.value("--input", "FILE",
              "play the key and mouse events of FILE at their virtual\ntimes (see INPUT FILES below)", input_)
        .value("--clock", "WHEN",
               "the date and time the program starts at: YYYY-MM-DD[THH:MM[:SS]],\n"
               "or now for the host's (default 1990-01-01T00:00:00)",
               [this](const std::string& v) { start_ = parse_clock(v); })
        .value("--pace", "N",
               "instructions per virtual second (default " + std::to_string(dos::kDefaultInstructionsPerSecond) +
                   "):\nthe program's clock, timer ticks and input events count them",
               [this](const std::string& v) {
                   pace_ = tools::parse_count("--pace", v, 1000, dos::kMaxInstructionsPerSecond);
                   pace_given_ = true;
               });
}

void DeviceOptions::apply(dos::MachineOptions& options) const {
    options.instructions_per_second = pace_;
    options.clock_start = start_;
    if (input_.empty()) return;
    std::istringstream text(tools::read_text_input(input_));
    try {
        options.input = dos::parse_input_file(text, tools::shown_name(input_));
    } catch (const dos::InputFileError& e) {
        throw tools::InputError(e.where(), e.message());
    }
}

}  // namespace cpt::cptdos
