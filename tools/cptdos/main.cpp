// cptdos: runs a DOS program (.COM or MZ .EXE) on an emulated 8086 PC whose
// DOS offers it the CPT-9000 driver, then writes what the display shows.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dos/machine.h"
#include "dos/script_recorder.h"
#include "image_writers.h"

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitStopped = 3;

constexpr const char* kUsage =
    "usage: cptdos [options] PROGRAM [ARGS...]\n"
    "Runs PROGRAM (.COM or MZ .EXE) on an emulated 8086 PC. Its DOS offers the\n"
    "driver as CPT9000.DRV; the driver's routines run whenever the program calls them.\n"
    "\n"
    "options (before PROGRAM):\n"
    "  --driver FILE            the file offered as CPT9000.DRV (default: the one built)\n"
    "  --max-instructions N     stop the program after N instructions (default 100000000);\n"
    "                           each repetition of a string instruction, and each byte\n"
    "                           or memory block a DOS service handles, counts as one\n"
    "  --max-seconds S          stop the program after S seconds (default 60)\n"
    "  --record FILE            write every driver call as a cptdraw script line\n"
    "  --write-dir DIR          where the program's created files go (default: .)\n"
    "  --png FILE               720 x 728 PNG of the display, lit pixels white on black\n"
    "  --paper                  in the PNG, lit pixels black on white\n"
    "  --pbm FILE               binary PBM (P4) of the display, a lit pixel a 1 bit\n"
    "  --dump-display FILE      the 65,536 bytes of display memory\n"
    "  --trace                  describe each DOS, BIOS and adapter call on standard error\n"
    "  --dos-free PARAS         make the largest free DOS block PARAS paragraphs once\n"
    "                           the program has loaded the driver\n"
    "  --help                   show this text\n"
    "\n"
    "DOS provided: int 20h; int 21h 00h, 02h, 09h, 25h, 30h, 35h, 3Ch-3Fh, 40h, 42h,\n"
    "48h, 49h, 4Ah, 4B03h (load overlay), 4Ch. Files are read from PROGRAM's folder\n"
    "and created in --write-dir. Video BIOS int 10h 00h, 02h, 05h, 0Eh, 0Fh; the\n"
    "adapter switch on int 15h. Anything else stops the program.\n"
    "exit status: the program's exit code; 2 bad options or program; 3 the program\n"
    "was stopped (unsupported service, CPU fault, HLT, instruction or time limit)\n";

struct Options {
    std::string program;
    std::vector<std::string> args;
    std::string driver = CPT_DEFAULT_DRIVER;
    std::string record, png, pbm, dump_display;
    std::string write_dir = ".";
    uint64_t max_instructions = cpt::dos::kDefaultMaxInstructions;
    double max_seconds = cpt::dos::kDefaultMaxSeconds;
    std::optional<uint16_t> dos_free;
    bool paper = false, trace = false, help = false;
};

struct UsageError {
    std::string message;
};

std::optional<uint64_t> parse_number(const std::string& s) {
    if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoull(s);
}

// A positive decimal number of seconds, at most a year.
std::optional<double> parse_seconds(const std::string& s) {
    constexpr double kMaxSeconds = 365.0 * 24 * 3600;
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; }))
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != 0 || !(v > 0) || v > kMaxSeconds) return std::nullopt;
    return v;
}

Options parse_options(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (!arg.starts_with("-")) break;
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--driver") o.driver = value();
        else if (arg == "--record") o.record = value();
        else if (arg == "--write-dir") o.write_dir = value();
        else if (arg == "--png") o.png = value();
        else if (arg == "--pbm") o.pbm = value();
        else if (arg == "--dump-display") o.dump_display = value();
        else if (arg == "--paper") o.paper = true;
        else if (arg == "--trace") o.trace = true;
        else if (arg == "--max-instructions") {
            const std::string v = value();
            const std::optional<uint64_t> n = parse_number(v);
            if (!n || *n == 0) throw UsageError{"--max-instructions wants a positive count, got '" + v + "'"};
            o.max_instructions = *n;
        } else if (arg == "--max-seconds") {
            const std::string v = value();
            const std::optional<double> s = parse_seconds(v);
            if (!s) throw UsageError{"--max-seconds wants a positive number of seconds, got '" + v + "'"};
            o.max_seconds = *s;
        } else if (arg == "--dos-free") {
            const std::string v = value();
            const std::optional<uint64_t> n = parse_number(v);
            if (!n || *n > 0xFFFF) throw UsageError{"--dos-free wants paragraphs 0..65535, got '" + v + "'"};
            o.dos_free = uint16_t(*n);
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (o.help) return o;
    if (i >= argc) throw UsageError{"no program given"};
    o.program = argv[i++];
    for (; i < argc; ++i) o.args.emplace_back(argv[i]);
    return o;
}

std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string dos_path(const std::filesystem::path& program) {
    std::string name = program.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return "C:\\" + name;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cpt;
    Options opt;
    try {
        opt = parse_options(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "cptdos: " << e.message << "\n" << kUsage;
        return kExitBadInput;
    }
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
    const std::optional<std::vector<uint8_t>> program = read_file(opt.program);
    if (!program) {
        std::cerr << "cptdos: " << opt.program << ": cannot read: " << std::strerror(errno) << "\n";
        return kExitBadInput;
    }
    if (!std::filesystem::is_regular_file(opt.driver)) {
        std::cerr << "cptdos: --driver " << opt.driver << ": no such file\n";
        return kExitBadInput;
    }
    std::ofstream record;
    if (!opt.record.empty()) {
        record.open(opt.record, std::ios::binary);
        if (!record) {
            std::cerr << "cptdos: --record " << opt.record << ": cannot write: " << std::strerror(errno) << "\n";
            return kExitBadInput;
        }
    }

    const std::filesystem::path program_path = std::filesystem::absolute(opt.program);
    dos::MachineOptions mo;
    mo.max_instructions = opt.max_instructions;
    mo.max_seconds = opt.max_seconds;
    mo.console = &std::cout;
    mo.trace = opt.trace ? &std::cerr : nullptr;
    mo.dos_free = opt.dos_free;
    dos::Machine machine(dos::DosFiles(program_path.parent_path(), opt.driver, opt.write_dir), mo);
    dos::ScriptRecorder recorder(record);
    if (record.is_open()) machine.set_listener(&recorder);
    try {
        machine.load(*program, dos_path(program_path), opt.args);
    } catch (const dos::ProgramError& e) {
        std::cerr << "cptdos: " << opt.program << ": " << e.what() << "\n";
        return kExitBadInput;
    }

    const dos::Outcome outcome = machine.run();
    std::cout.flush();
    int status = outcome.exit_code;
    if (!outcome.exited) {
        std::cerr << "cptdos: " << opt.program << " stopped: " << outcome.message << "\n";
        status = kExitStopped;
    }
    try {
        const std::span<const uint8_t> display = machine.pc().memory().display();
        if (!opt.png.empty()) cptdraw::write_png(opt.png, display, opt.paper);
        if (!opt.pbm.empty()) cptdraw::write_pbm(opt.pbm, display);
        if (!opt.dump_display.empty()) cptdraw::write_bytes(opt.dump_display, display);
    } catch (const std::exception& e) {
        std::cerr << "cptdos: " << e.what() << "\n";
        return outcome.exited ? 1 : kExitStopped;
    }
    record.flush();
    return status;
}
