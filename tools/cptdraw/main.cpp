// cptdraw: runs a script of driver entry calls on the simulated PC and writes
// what the display shows.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "cptdrv/driver/driver.h"
#include "cptdrv/driver/work_buffer.h"
#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/host/host.h"
#include "cptdrv/picture/image_writers.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/entry_docs.h"
#include "cptdrv/script/messages.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"
#include "display_outputs.h"
#include "entry_list.h"
#include "expectation.h"
#include "figure_warnings.h"
#include "input_file.h"
#include "output_files.h"
#include "pixel_watch.h"
#include "progress.h"
#include "script_steps.h"
#include "standard_output.h"
#include "tool_main.h"

namespace {

using namespace cpt;

constexpr const char* kAbout =
    "Runs SCRIPT (- for standard input), one driver entry call per line, on a\n"
    "simulated PC, prints each result, then writes the requested files (- for\n"
    "standard output; the result lines then go to standard error).\n";

constexpr const char* kScriptHelp =
    "script lines:\n"
    "  ENTRY ARG...          an entry by name: numbers, _ for an out-pointer,\n"
    "                        \"text\", bytes:HEX, [x0,y0,x1,y1,...]\n"
    "  slot N WORD...        slot N with raw words in push order\n"
    "  @load MARKER          load handshake (otherwise the first call loads with 0xA55A)\n"
    "  @state  @console  @peek SSSS:OOOO|display:OOOO|workbuf:OOOO|zoommap:OOOO N\n"
    "numbers: a word is written in decimal or in hexadecimal after 0x, and results\n"
    "print it in decimal; a far pointer is SSSS:OOOO in hexadecimal, as results\n"
    "print it and @peek takes it. --entries lists the entries and their arguments,\n"
    "--entries NAME describes one, --reference prints the whole language.\n"
    "exit status: 0 done, 1 the run failed or the display differs from --expect,\n"
    "2 bad options, input, script or reference\n"
    "warnings (standard error, the exit status unchanged; --quiet for none): figures\n"
    "drawn while the clip window is still (0,0)-(0,0), wholly outside it, or dropped\n"
    "because they map off the display, each kind once with its count.\n";

// What the command line asks for.
struct Options {
    tools::DisplayOutputs pictures;
    tools::Expectation expectation;
    inspect::PixelWatch watch;
    std::string dump_workbuf;
    bool trace = false, entries = false, reference = false, quiet = false;
    std::optional<uint16_t> dos_free;
    std::vector<std::string> operands;
};

// False when --help or --version answered and there is nothing to run.
bool parse_options(int argc, char** argv, Options& o) {
    tools::CommandLine cli("cptdraw", "[options] SCRIPT", kAbout);
    o.pictures.declare(cli);
    o.expectation.declare(cli);
    cli.value("--why", "X,Y",
              "list every call that changed the pixel at (X, Y), before and after,\n"
              "in which raster mode, then its final value (may be given again)",
              [&](const std::string& v) { o.watch.add(inspect::parse_pixel("--why", v)); });
    cli.value("--dump-workbuf", "FILE", "the 16,384 bytes of the WorkBuffer (an error when there is none)",
              o.dump_workbuf)
        .flag("--trace", "describe each platform call on standard error, with its script line and entry", o.trace)
        .flag("--entries",
              "list every entry (slot, name, argument bytes, result, its\narguments' names and kinds) and exit; with "
              "NAME... instead of\nSCRIPT, describe those entries in full",
              o.entries)
        .flag("--quiet", "no warnings about figures that drew nothing (see below)", o.quiet)
        .flag("--reference", "print the script language's reference (docs/script.md) and exit", o.reference)
        .value("--dos-free", "PARAS",
               "make the largest free DOS block PARAS paragraphs once the\ndriver image is loaded",
               [&](const std::string& v) { o.dos_free = uint16_t(tools::parse_count("--dos-free", v, 0, 0xFFFF)); })
        .epilogue(kScriptHelp)
        .example("cptdraw --png schematic.png examples/05-schematic.cpt",
                 "run an example script and write what the display shows as a PNG")
        .example("printf 'set_clip 0 0 719 727\\nline 0 0 719 727\\n' | cptdraw --pbm line.pbm -",
                 "a script from standard input")
        .example("cptdraw --expect tests/golden/01-rectangles.pbm examples/01-rectangles.cpt",
                 "compare the final display with a reference picture")
        .example("cptdraw --entries fill_rect", "what an entry does and the arguments it takes");
    return cli.parse(argc, argv, o.operands);
}

// --reference: the whole language.
int print_reference(const Options& o) {
    if (o.entries || !o.operands.empty()) throw tools::UsageError("--reference takes nothing else");
    script::write_reference(std::cout);
    return 0;
}

// --entries: the list of every entry, or the entries named described in full.
int list_entries(const Options& o) {
    if (o.operands.empty()) cptdraw::write_entry_list(std::cout);
    for (const std::string& name : o.operands) {
        const std::optional<int> slot = frame::slot_by_name(name);
        if (!slot) throw tools::UsageError("--entries: " + script::unknown_entry(name));
        script::write_entry_doc(std::cout, *slot);
    }
    return 0;
}

const std::string& script_path(const Options& o) {
    if (o.operands.empty()) throw tools::UsageError("no script given");
    if (o.operands.size() > 1)
        throw tools::UsageError("more than one script given ('" + o.operands[0] + "', '" + o.operands[1] + "')");
    return o.operands[0];
}

// The script whole, or nothing with its bad lines reported.
std::optional<script::Script> parse(const std::string& text, const std::string& path) {
    try {
        return script::parse_script(text, tools::shown_name(path));
    } catch (const script::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return std::nullopt;
    }
}

// --dos-free: false, reported, when DOS cannot leave that little free.
bool limit_dos_free(platform::SimulatedPc& pc, std::optional<uint16_t> paragraphs) {
    if (!paragraphs || pc.dos().limit_largest_free(*paragraphs)) return true;
    std::cerr << "cptdraw: --dos-free " << *paragraphs << ": the largest free DOS block is only "
              << pc.dos().largest_free() << " paragraphs\n";
    return false;
}

// Every step in turn, the result lines to `results`, --why watching the
// pixels, the warnings about figures that drew nothing, and the progress line
// on a terminal: false, reported, at the first step that fails.
bool run_steps(host::Host& host, const script::Script& script, const std::string& text, Options& o,
               std::ostream& results) {
    platform::SimulatedPc& pc = host.pc();
    try {
        script::Runner runner(host, results, o.trace ? &std::cerr : nullptr);
        // Progress only where nothing else goes to the terminal's standard error.
        const bool progress_shown = ::isatty(STDERR_FILENO) && !o.trace && &results != &std::cerr;
        cptdraw::Progress progress(std::cerr, script.name, script.steps().size(), progress_shown);
        // The script's lines as text only when --why needs them to label calls.
        std::optional<inspect::ScriptSource> source;
        if (!o.watch.empty()) source.emplace(text);
        cptdraw::FigureWarnings warnings;
        size_t done = 0;
        for (const script::Step& s : script.steps()) {
            if (source) o.watch.before(pc.memory().display(), host.driver().raster->mode);
            if (!o.quiet) warnings.before(script, s, host);
            runner.run_step(script, s);
            if (!o.quiet) warnings.after(host);
            if (source) o.watch.after(pc.memory().display(), [&] { return source->label(int(s.line)); });
            if (o.watch.full()) break;  // the run stops where --why stops keeping calls
            progress.step(++done, s.line);
            if (!results) tools::check_standard_output();  // stops at the write that failed
        }
        progress.finish();
        runner.flush();
        warnings.report(std::cerr, script.name);
        return true;
    } catch (const script::ScriptError& e) {
        results.flush();
        std::cerr << e.what() << "\n";
        return false;
    }
}

// The files and reports of the display as the script left it, and the exit
// status: whether it matched --expect.
int write_outputs(host::Host& host, Options& o, tools::OutputFiles& files, std::ostream* workbuf_out,
                  std::ostream& results) {
    const std::span<const uint8_t> display = host.pc().memory().display();
    const std::span<const uint8_t> workbuf = driver::work_buffer(host.driver()).bytes();
    if (workbuf_out && workbuf.empty()) {
        std::cerr << "cptdraw: --dump-workbuf: the driver holds no WorkBuffer at the end of the script\n";
        return tools::kExitFailed;
    }
    o.pictures.write(display);
    if (workbuf_out) picture::write_bytes(*workbuf_out, workbuf);
    o.watch.report(results, display);
    const bool same = !o.expectation.asked() || o.expectation.check(display, results);
    results.flush();
    files.commit();
    if (o.watch.full()) {
        std::cerr << "cptdraw: --why: " << o.watch.full_message() << "\n";
        return tools::kExitFailed;
    }
    return same ? 0 : tools::kExitFailed;
}

int run_cptdraw(int argc, char** argv) {
    Options o;
    if (!parse_options(argc, argv, o)) return 0;
    if (o.reference) return print_reference(o);
    if (o.entries) return list_entries(o);
    const std::string& path = script_path(o);

    // Every output is checked before any work starts.
    tools::OutputFiles files;
    files.input(path);
    o.pictures.open(files);
    o.expectation.open(files, o.pictures.paper());
    std::ostream* workbuf_out = o.dump_workbuf.empty() ? nullptr : &files.add(o.dump_workbuf, tools::Content::Binary);
    std::ostream& results = files.to_stdout() ? std::cerr : std::cout;

    const std::string text = tools::read_text_input(path);
    const std::optional<script::Script> script = parse(text, path);
    if (!script) return tools::kExitBadInput;

    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    if (!limit_dos_free(pc, o.dos_free)) return tools::kExitBadInput;
    if (!run_steps(host, *script, text, o, results)) return tools::kExitFailed;
    return write_outputs(host, o, files, workbuf_out, results);
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptdraw", [&] { return run_cptdraw(argc, argv); });
}
