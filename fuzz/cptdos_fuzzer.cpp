// libFuzzer target: a DOS program (.COM, or .EXE when it starts with MZ),
// loaded and run by cptdos's machine with a small instruction budget. Loading
// refuses it with a ProgramError or the program runs until it exits or is
// stopped; anything else (a crash, a sanitizer report, an exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>

#include "cptdrv/dos/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kInstructions = 20'000;
constexpr double kSeconds = 10;

// Where the programs' files go: a folder of this process's own, emptied after each run.
const fs::path& write_dir() {
    static const fs::path dir = [] {
        std::string name = (fs::temp_directory_path() / "cptdos_fuzz_XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        return fs::path(name);
    }();
    return dir;
}

// Keys and the mouse, a few virtual milliseconds apart, at a pace that lets the
// budget see timer ticks: what a program that reads input or hooks the timer meets.
constexpr uint64_t kPace = 100'000;
const std::vector<cpt::dos::TimedEvent>& input() {
    static const std::vector<cpt::dos::TimedEvent> events = [] {
        std::istringstream text(
            "key a\nwait 1\nkey Enter\nwait 1\nmouse 5 7\nwait 1\npress left\nwait 1\nkey Ctrl+c\nwait 1\n"
            "release left\nwait 1\nkey Ctrl+Break\nwait 1\nmouse 700 9\nwait 1\nclick right\nwait 1\nkey F11\n");
        return cpt::dos::parse_input_file(text, "fuzz");
    }();
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cpt;
    dos::MachineOptions options;
    options.max_instructions = kInstructions;
    options.max_seconds = kSeconds;
    options.instructions_per_second = kPace;
    options.input = input();
    dos::Machine machine(dos::DosFiles(write_dir(), CPT_DRIVER_IMAGE), options);
    try {
        machine.load(std::span<const uint8_t>(data, size), "C:\\FUZZ.COM", {});
    } catch (const dos::ProgramError&) {
        return 0;
    }
    machine.run();
    if (!fs::is_empty(write_dir()))
        for (const fs::directory_entry& e : fs::directory_iterator(write_dir())) fs::remove_all(e.path());
    return 0;
}
