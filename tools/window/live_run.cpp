#include "live_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tool_main.h"

namespace cpt::window {

namespace {

constexpr int kMaxScale = 16;

}  // namespace

void LiveRun::declare(tools::CommandLine& cli) {
    cli.flag("--window",
             std::string("run the program in a window: its display, keyboard and mouse;\n") + kEndKeyName +
                 " or closing the window ends the run, " + kScreenshotKeyName +
                 "\nsaves a screenshot; --paper shows black on white",
             asked_)
        .value("--scale", "N",
               "the window's pixels a display pixel across and down\n(default: the largest that fits the screen)",
               [&](const std::string& v) { scale_ = int(tools::parse_count("--scale", v, 1, kMaxScale)); })
        .value("--screenshot-dir", "DIR", "where the screenshot key writes PROGRAM-NNN.png (default: .)",
               screenshot_dir_)
        .value("--font", "FILE",
               std::string("the console font (PSF) of the text screen, in the window and in\nthe --png of a run that "
                           "ends in text (default\n") +
                   kDefaultConsoleFont + ")",
               [&](const std::string& v) {
                   font_file_ = v;
                   font_given_ = true;
               })
        .value("--record-input", "FILE",
               "write the live session's keys and mouse as an input file;\n"
               "cptdos --input FILE replays it without a window",
               record_input_)
        .needs("--scale", "--window")
        .needs("--screenshot-dir", "--window")
        .needs("--record-input", "--window")
        .needs("--font", "--window")
        .needs("--font", "--png")
        .needs("--paper", "--window");  // black on white in the window too
}

const ConsoleFont& LiveRun::font() {
    if (!font_) font_ = ConsoleFont::load(font_file_);
    return *font_;
}

void LiveRun::prepare(dos::MachineOptions& options, tools::OutputFiles& files, const std::string& program_file,
                      bool paper, bool png_asked, bool limits_given, bool pace_given) {
    // A bad --font is reported before the program runs, not once its run is over;
    // the default is read only if a run that ends in text needs it.
    if (png_asked && font_given_) font();
    if (!asked_) return;
    if (!record_input_.empty()) record_out_ = &files.add(record_input_);
    if (!std::filesystem::is_directory(screenshot_dir_))
        throw tools::InputError(screenshot_dir_, "not a folder for the screenshots");
    font();  // a bad font is reported before the window opens
    paper_ = paper;
    const std::string name = std::filesystem::path(program_file).filename().string();
    stem_ = std::filesystem::path(program_file).stem().string();
    std::transform(stem_.begin(), stem_.end(), stem_.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    title_ = "cptdos: " + name + " (" + kEndKeyName + " ends the run)";
    window_ = std::make_unique<Window>(WindowOptions{title_, scale_, paper});
    if (!limits_given) {
        options.max_instructions = UINT64_MAX;
        options.max_seconds = 365.0 * 24 * 3600;  // a year
    }
    // The processor runs flat out and virtual time keeps up with the wall clock by jumps.
    if (!pace_given) options.instructions_per_second = dos::kMaxInstructionsPerSecond;
    options.between_slices = [this] { return !session_ || session_->between_slices(); };
    options.pacer = this;
}

void LiveRun::attach(dos::Machine& machine) {
    if (!window_) return;
    session_ = std::make_unique<LiveSession>(machine, *window_, font(), LiveOptions{screenshot_dir_, stem_, paper_});
}

bool LiveRun::finish() {
    if (!session_) return false;
    session_->finish();
    if (record_out_) dos::write_input_file(*record_out_, session_->fed());
    return session_->ended();
}

std::vector<uint8_t> LiveRun::shown(const platform::SimulatedPc& pc) {
    const std::span<const uint8_t> display = pc.memory().display();
    if (pc.adapter_graphics()) return {display.begin(), display.end()};
    ShownScreen screen(font());
    screen.update(pc);
    return {screen.picture().begin(), screen.picture().end()};
}

}  // namespace cpt::window
