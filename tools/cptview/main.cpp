// cptview: runs a script and writes a page that steps through it call by call.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "cptdrv/script/script.h"
#include "input_file.h"
#include "output_files.h"
#include "page_recorder.h"
#include "script_steps.h"
#include "tool_main.h"
#include "viewer_page.h"

namespace {

using namespace cpt;

constexpr const char* kAbout =
    "Runs SCRIPT (- for standard input) on a simulated PC, as cptdraw does, and\n"
    "writes OUT.html: one self-contained page (nothing fetched) with a slider and\n"
    "next/previous over the calls, each call's line, printed result and drawing\n"
    "state, the display after it (zoomable, with a pixel grid at 4x and more) with\n"
    "the pixels it changed marked, and for a clicked pixel every call that changed it.\n";

constexpr const char* kEpilogue =
    "A script that fails part way gives the page up to the failing line, and exit\n"
    "status 1; so does a run whose record would pass --max-run, at most 256 MiB, about\n"
    "what a browser unpacks of one page. The page is written as the script runs, a chunk of calls\n"
    "at a time, so memory stays within a chunk however long the run.\n"
    "exit status: 0 done, 1 the run failed, 2 bad options, input or script\n";

int run_cptview(int argc, char** argv) {
    tools::CommandLine cli("cptview", "[options] SCRIPT OUT.html", kAbout);
    uint64_t max_run = inspect::PageRecorder::kMaxRunBytes;
    cli.value("--max-run", "MIB",
              "stop once the page's run (unpacked) could pass MIB MiB (default " +
                  std::to_string(inspect::PageRecorder::kMaxRunBytes >> 20) + ")",
              [&](const std::string& v) {
                  max_run = tools::parse_count("--max-run", v, 1, inspect::PageRecorder::kMaxRunBytes >> 20) << 20;
              })
        .epilogue(kEpilogue)
        .example("cptview examples/05-schematic.cpt schematic.html", "a page to step through the script's calls");
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.size() != 2) throw tools::UsageError("wants SCRIPT and OUT.html");
    const std::string& path = operands[0];

    tools::OutputFiles files;
    files.input(path);
    std::ostream& page = files.add(operands[1]);
    const std::string text = tools::read_text_input(path);
    script::Script script;
    try {
        script = script::parse_script(text, tools::shown_name(path));
    } catch (const script::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return tools::kExitBadInput;
    }

    inspect::ScriptSteps steps(script, text, true);
    // Written as it runs: what is held is one chunk of the run.
    inspect::PageRecorder record(page, tools::shown_name(path), steps.display(), steps.driver(), max_run);
    int status = 0;
    while (!steps.done()) {
        const script::Step& next = steps.next();
        if (!record.room()) {
            std::cerr << "cptview: " << script.name << ":" << next.line << ": " << record.full_message() << "\n";
            status = tools::kExitFailed;
            break;
        }
        try {
            const std::string printed = steps.step();
            record.add(printed, steps.label(next), steps.display(), steps.driver(), steps.changed_box());
        } catch (const script::ScriptError& e) {
            std::cerr << e.what() << "\n";
            status = tools::kExitFailed;
            break;
        }
    }
    record.finish();
    files.commit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptview", [&] { return run_cptview(argc, argv); });
}
