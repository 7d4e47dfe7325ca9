// cptdraw: runs a script of driver entry calls on the simulated PC and writes
// what the display shows.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "frame/driver.h"
#include "frame/driver_image.h"
#include "host/host.h"
#include "image_writers.h"
#include "literals.h"
#include "platform/simulated_pc.h"
#include "runner.h"
#include "script.h"

namespace {

constexpr int kExitRunError = 1;
constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "usage: cptdraw [options] SCRIPT\n"
    "Runs SCRIPT (- for standard input), one driver entry call per line, on a\n"
    "simulated PC, prints each result, then writes the requested files.\n"
    "\n"
    "options:\n"
    "  --png FILE            720 x 728 PNG of the display, lit pixels white on black\n"
    "  --paper               in the PNG, lit pixels black on white\n"
    "  --pbm FILE            binary PBM (P4) of the display, a lit pixel a 1 bit\n"
    "  --dump-display FILE   the 65,536 bytes of display memory\n"
    "  --dump-workbuf FILE   the 16,384 bytes of the WorkBuffer (an error when there is none)\n"
    "  --trace               describe each platform call on standard error\n"
    "  --dos-free PARAS      make the largest free DOS block PARAS paragraphs once the\n"
    "                        driver image is loaded\n"
    "  --help                show this text\n"
    "\n"
    "script lines:\n"
    "  ENTRY ARG...          an entry by name: numbers, _ for an out-pointer,\n"
    "                        \"text\", bytes:HEX, [x0,y0,x1,y1,...]\n"
    "  slot N WORD...        slot N with raw words in push order\n"
    "  @load MARKER          load handshake (otherwise the first call loads with A55Ah)\n"
    "  @state  @console  @peek SEG:OFF|display:OFF|workbuf:OFF|zoommap:OFF N\n"
    "exit status: 0 done, 1 the run failed, 2 bad options or script\n";

struct Options {
    std::string script;
    std::string png, pbm, dump_display, dump_workbuf;
    bool paper = false;
    bool trace = false;
    std::optional<uint16_t> dos_free;
};

struct UsageError {
    std::string message;
};

Options parse_options(int argc, char** argv, bool& help) {
    Options o;
    bool have_script = false, options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg == "-" || !arg.starts_with("-")) {
            if (have_script) throw UsageError{"more than one script given ('" + o.script + "', '" + arg + "')"};
            o.script = arg;
            have_script = true;
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        std::optional<std::string> inline_value;
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            inline_value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
            return argv[++i];
        };
        auto flag = [&](bool& f) {
            if (inline_value) throw UsageError{arg + " takes no value"};
            f = true;
        };
        if (arg == "--help" || arg == "-h") flag(help);
        else if (arg == "--png") o.png = value();
        else if (arg == "--pbm") o.pbm = value();
        else if (arg == "--dump-display") o.dump_display = value();
        else if (arg == "--dump-workbuf") o.dump_workbuf = value();
        else if (arg == "--paper") flag(o.paper);
        else if (arg == "--trace") flag(o.trace);
        else if (arg == "--dos-free") {
            const std::string v = value();
            const std::optional<int64_t> n = cpt::cptdraw::parse_integer(v);
            if (!n || *n < 0 || *n > 0xFFFF) throw UsageError{"--dos-free wants paragraphs 0..65535, got '" + v + "'"};
            o.dos_free = uint16_t(*n);
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (!help && !have_script) throw UsageError{"no script given"};
    return o;
}

std::optional<std::string> read_script(const std::string& path) {
    if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A regular file is read in one piece into a string of its size: a large
    // script is held once, not grown and copied through a stream buffer.
    std::error_code size_error;
    const uintmax_t size = std::filesystem::file_size(path, size_error);
    std::string text;
    if (size_error) {
        std::ostringstream stream;
        stream << in.rdbuf();
        text = stream.str();
    } else {
        text.resize(size_t(size));
        in.read(text.data(), std::streamsize(size));
        text.resize(size_t(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cpt;
    Options opt;
    bool help = false;
    try {
        opt = parse_options(argc, argv, help);
    } catch (const UsageError& e) {
        std::cerr << "cptdraw: " << e.message << "\n" << kUsage;
        return kExitBadInput;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }

    const std::string name = opt.script == "-" ? "<stdin>" : opt.script;
    const std::optional<std::string> text = read_script(opt.script);
    if (!text) {
        std::cerr << "cptdraw: " << name << ": cannot read: " << std::strerror(errno) << "\n";
        return kExitBadInput;
    }
    cptdraw::Script script;
    try {
        script = cptdraw::parse_script(*text, name);
    } catch (const cptdraw::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return kExitBadInput;
    }

    try {
        platform::SimulatedPc pc;
        host::Host host(pc, frame::build_driver_image());
        if (opt.dos_free && !pc.dos().limit_largest_free(*opt.dos_free)) {
            std::cerr << "cptdraw: --dos-free " << *opt.dos_free << ": the largest free DOS block is only "
                      << pc.dos().largest_free() << " paragraphs\n";
            return kExitBadInput;
        }
        cptdraw::Runner runner(host, std::cout, opt.trace ? &std::cerr : nullptr);
        runner.run(script);

        const std::span<const uint8_t> workbuf = frame::work_buffer_bytes(host.driver());
        if (!opt.dump_workbuf.empty() && workbuf.empty()) {
            std::cerr << "cptdraw: --dump-workbuf: the driver holds no WorkBuffer at the end of the script\n";
            return kExitRunError;
        }
        const std::span<const uint8_t> display = pc.memory().display();
        if (!opt.png.empty()) cptdraw::write_png(opt.png, display, opt.paper);
        if (!opt.pbm.empty()) cptdraw::write_pbm(opt.pbm, display);
        if (!opt.dump_display.empty()) cptdraw::write_bytes(opt.dump_display, display);
        if (!opt.dump_workbuf.empty()) cptdraw::write_bytes(opt.dump_workbuf, workbuf);
    } catch (const cptdraw::ScriptError& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return kExitRunError;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "cptdraw: " << e.what() << "\n";
        return kExitRunError;
    }
    return 0;
}
