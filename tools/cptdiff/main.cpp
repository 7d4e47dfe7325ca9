// cptdiff: runs two scripts side by side, call by call, each on a simulated PC
// of its own, and stops at the first call after which they differ.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "cptdrv/script/script.h"
#include "cptdrv/script/state_fields.h"
#include "input_file.h"
#include "output_files.h"
#include "picture.h"
#include "picture_diff.h"
#include "script_steps.h"
#include "tool_main.h"

namespace {

using namespace cpt;

constexpr int kExitParted = 1;

constexpr const char* kAbout =
    "Runs scripts A and B (typically two recordings of one host program) call by\n"
    "call, each on a simulated PC of its own, aligned by call index, and stops at\n"
    "the first call after which the displays, the drawing state or the printed\n"
    "results differ. It prints both lines with their numbers, the state fields\n"
    "that differ, the count and box of the differing pixels and both printed\n"
    "results; or that one run ended first.\n";

constexpr const char* kEpilogue =
    "exit status: 0 the runs never part, 1 they part (or one ends first),\n"
    "2 bad options or scripts, or a run that fails\n";

struct Run {
    std::string name, text;
    script::Script script;
    std::optional<inspect::ScriptSteps> steps;
};

void load(Run& r, const std::string& path) {
    r.name = tools::shown_name(path);
    r.text = tools::read_text_input(path);
    r.script = script::parse_script(r.text, r.name);
    r.steps.emplace(r.script, r.text);
}

std::string located(const Run& r, const script::Step& s) {
    const inspect::CallLabel l = r.steps->label(s);
    return r.name + ":" + std::to_string(s.line) + ": " + l.call;
}

std::string printed_text(const std::string& printed) {
    if (printed.empty()) return "(nothing)";
    std::string t = printed;
    if (t.back() == '\n') t.pop_back();
    return t;
}

int run_cptdiff(int argc, char** argv) {
    tools::CommandLine cli("cptdiff", "[options] A.cpt B.cpt", kAbout);
    std::string diff_path;
    cli.value("--diff", "FILE",
              "a PNG of the displays where the runs part: grey where both are lit,\n"
              "orange where only A is, blue where only B is",
              diff_path)
        .epilogue(kEpilogue)
        .example("cptdiff --diff parted.png examples/01-rectangles.cpt examples/02-rubber-band.cpt",
                 "where two runs part, with a picture of both displays there");
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.size() != 2) throw tools::UsageError("wants two scripts, A and B");
    if (operands[0] == "-" && operands[1] == "-") throw tools::UsageError("A and B cannot both be standard input");

    tools::OutputFiles files;
    for (const std::string& script : operands) files.input(script);
    std::ostream* diff_out = diff_path.empty() ? nullptr : &files.add(diff_path, tools::Content::Binary);
    Run a, b;
    try {
        load(a, operands[0]);
        load(b, operands[1]);
    } catch (const script::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return tools::kExitBadInput;
    }

    size_t calls = 0;
    while (!a.steps->done() && !b.steps->done()) {
        const script::Step& sa = a.steps->next();
        const script::Step& sb = b.steps->next();
        std::string printed_a, printed_b;
        try {
            printed_a = a.steps->step();
            printed_b = b.steps->step();
        } catch (const script::ScriptError& e) {
            std::cerr << e.what() << "\n";
            return tools::kExitBadInput;
        }
        ++calls;
        const script::StateFields fa = script::state_fields(a.steps->driver());
        const script::StateFields fb = script::state_fields(b.steps->driver());
        const std::span<const uint8_t> da = a.steps->display(), db = b.steps->display();
        const bool same_display = std::memcmp(da.data(), db.data(), tools::kPictureBytes) == 0;
        bool same_state = true;
        for (size_t i = 0; i < fa.size(); ++i) same_state = same_state && fa[i].value == fb[i].value;
        if (same_display && same_state && printed_a == printed_b) continue;

        std::cout << "cptdiff: the runs part at call " << calls << "\n"
                  << "  A " << located(a, sa) << "\n"
                  << "  B " << located(b, sb) << "\n";
        for (size_t i = 0; i < fa.size(); ++i)
            if (fa[i].value != fb[i].value)
                std::cout << "  state " << fa[i].name << ": " << field_text(fa[i]) << " in A, " << field_text(fb[i])
                          << " in B\n";
        if (!same_display) {
            const tools::PictureDiff d = tools::compare_pictures(da, db);
            std::cout << "  display: " << tools::describe_box(d) << ", " << d.only_first << " lit only in A, "
                      << d.only_second << " only in B\n";
        }
        if (printed_a != printed_b)
            std::cout << "  printed by A: " << printed_text(printed_a) << "\n"
                      << "  printed by B: " << printed_text(printed_b) << "\n";
        if (diff_out) tools::write_diff_png(*diff_out, da, db);
        files.commit();
        return kExitParted;
    }
    if (a.steps->done() && b.steps->done()) {
        std::cout << "cptdiff: the runs agree over all " << calls << " calls\n";
        if (diff_out) tools::write_diff_png(*diff_out, a.steps->display(), b.steps->display());
        files.commit();
        return 0;
    }
    const Run& ended = a.steps->done() ? a : b;
    const Run& goes_on = a.steps->done() ? b : a;
    std::cout << "cptdiff: " << (a.steps->done() ? "A" : "B") << " (" << ended.name << ") ends after " << calls
              << " calls, where the runs agree; " << (a.steps->done() ? "B" : "A") << " goes on with "
              << located(goes_on, goes_on.steps->next()) << "\n";
    if (diff_out) tools::write_diff_png(*diff_out, a.steps->display(), b.steps->display());
    files.commit();
    return kExitParted;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptdiff", [&] { return run_cptdiff(argc, argv); });
}
