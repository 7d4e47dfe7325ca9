// cptdraw: runs a script of driver entry calls on the simulated PC and writes
// what the display shows.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "display_outputs.h"
#include "driver/driver.h"
#include "driver/work_buffer.h"
#include "entry_list.h"
#include "figure_warnings.h"
#include "expectation.h"
#include "frame/driver_image.h"
#include "frame/entry_table.h"
#include "script/entry_docs.h"
#include "script/messages.h"
#include "host/host.h"
#include "picture/image_writers.h"
#include "input_file.h"
#include "output_files.h"
#include "pixel_watch.h"
#include "platform/simulated_pc.h"
#include "progress.h"
#include "script/runner.h"
#include "script/script.h"
#include "standard_output.h"
#include "script_steps.h"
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

int run_cptdraw(int argc, char** argv) {
    tools::CommandLine cli("cptdraw", "[options] SCRIPT", kAbout);
    tools::DisplayOutputs pictures;
    std::string dump_workbuf;
    bool trace = false, entries = false, reference = false, quiet = false;
    std::optional<uint16_t> dos_free;
    tools::Expectation expectation;
    inspect::PixelWatch watch;
    pictures.declare(cli);
    expectation.declare(cli);
    cli.value("--why", "X,Y",
              "list every call that changed the pixel at (X, Y), before and after,\n"
              "in which raster mode, then its final value (may be given again)",
              [&](const std::string& v) { watch.add(inspect::parse_pixel("--why", v)); });
    cli.value("--dump-workbuf", "FILE", "the 16,384 bytes of the WorkBuffer (an error when there is none)",
              dump_workbuf)
        .flag("--trace", "describe each platform call on standard error, with its script line and entry", trace)
        .flag("--entries", "list every entry (slot, name, argument bytes, result, its\narguments' names and kinds) and exit; with NAME... instead of\nSCRIPT, describe those entries in full", entries)
        .flag("--quiet", "no warnings about figures that drew nothing (see below)", quiet)
        .flag("--reference", "print the script language's reference (docs/script.md) and exit", reference)
        .value("--dos-free", "PARAS",
               "make the largest free DOS block PARAS paragraphs once the\ndriver image is loaded",
               [&](const std::string& v) { dos_free = uint16_t(tools::parse_count("--dos-free", v, 0, 0xFFFF)); })
        .epilogue(kScriptHelp);
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (reference) {
        if (entries || !operands.empty()) throw tools::UsageError("--reference takes nothing else");
        script::write_reference(std::cout);
        return 0;
    }
    if (entries) {
        if (operands.empty()) cptdraw::write_entry_list(std::cout);
        for (const std::string& name : operands) {
            const std::optional<int> slot = frame::slot_by_name(name);
            if (!slot) throw tools::UsageError("--entries: " + script::unknown_entry(name));
            script::write_entry_doc(std::cout, *slot);
        }
        return 0;
    }
    if (operands.empty()) throw tools::UsageError("no script given");
    if (operands.size() > 1)
        throw tools::UsageError("more than one script given ('" + operands[0] + "', '" + operands[1] + "')");
    const std::string& path = operands[0];

    tools::OutputFiles files;
    files.input(path);
    pictures.open(files);
    expectation.open(files, pictures.paper());
    std::ostream* workbuf_out = dump_workbuf.empty() ? nullptr : &files.add(dump_workbuf, tools::Content::Binary);
    std::ostream& results = files.to_stdout() ? std::cerr : std::cout;

    script::Script script;
    const std::string text = tools::read_text_input(path);
    try {
        script = script::parse_script(text, tools::shown_name(path));
    } catch (const script::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return tools::kExitBadInput;
    }

    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    if (dos_free && !pc.dos().limit_largest_free(*dos_free)) {
        std::cerr << "cptdraw: --dos-free " << *dos_free << ": the largest free DOS block is only "
                  << pc.dos().largest_free() << " paragraphs\n";
        return tools::kExitBadInput;
    }
    try {
        script::Runner runner(host, results, trace ? &std::cerr : nullptr);
        // Progress only where nothing else goes to the terminal's standard error.
        const bool progress_shown = ::isatty(STDERR_FILENO) && !trace && &results != &std::cerr;
        cptdraw::Progress progress(std::cerr, script.name, script.steps().size(), progress_shown);
        // The script's lines as text only when --why needs them to label calls.
        std::optional<inspect::ScriptSource> source;
        if (!watch.empty()) source.emplace(text);
        cptdraw::FigureWarnings warnings;
        size_t done = 0;
        for (const script::Step& s : script.steps()) {
            if (source) watch.before(pc.memory().display(), host.driver().raster->mode);
            if (!quiet) warnings.before(script, s, host);
            runner.run_step(script, s);
            if (!quiet) warnings.after(host);
            if (source) watch.after(pc.memory().display(), [&] { return source->label(int(s.line)); });
            if (watch.full()) break;  // the run stops where --why stops keeping calls
            progress.step(++done, s.line);
            if (!results) tools::check_standard_output();  // stops at the write that failed
        }
        progress.finish();
        runner.flush();
        warnings.report(std::cerr, script.name);
    } catch (const script::ScriptError& e) {
        results.flush();
        std::cerr << e.what() << "\n";
        return tools::kExitFailed;
    }

    const std::span<const uint8_t> workbuf = driver::work_buffer(host.driver()).bytes();
    if (workbuf_out && workbuf.empty()) {
        std::cerr << "cptdraw: --dump-workbuf: the driver holds no WorkBuffer at the end of the script\n";
        return tools::kExitFailed;
    }
    pictures.write(pc.memory().display());
    if (workbuf_out) picture::write_bytes(*workbuf_out, workbuf);
    watch.report(results, pc.memory().display());
    const bool same = !expectation.asked() || expectation.check(pc.memory().display(), results);
    results.flush();
    files.commit();
    if (watch.full()) {
        std::cerr << "cptdraw: --why: " << watch.full_message() << "\n";
        return tools::kExitFailed;
    }
    return same ? 0 : tools::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptdraw", [&] { return run_cptdraw(argc, argv); });
}
