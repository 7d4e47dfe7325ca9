// cptdos's live mode, as its options ask for it: --window opens the window
// and runs the program in it (with --scale, --screenshot-dir, --record-input
// and the console font of --font); without --window nothing here touches SDL. What the
// display shows at the end (the character screen when it is in text) is what
// --png writes, in either mode.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_font.h"
#include "cptdrv/dos/input_pacer.h"
#include "cptdrv/dos/machine.h"
#include "live_session.h"
#include "output_files.h"
#include "window.h"

namespace cpt::window {

class LiveRun final : private dos::InputPacer {
public:
    void declare(tools::CommandLine& cli);
    bool asked() const { return asked_; }

    // Before the machine is made: opens the window (throws tools::InputError
    // when there is no display), hooks the run into it and lifts the limits
    // a live session has no use for, unless they were given. A --font for the
    // window or the PNG is read here.
    void prepare(dos::MachineOptions& options, tools::OutputFiles& files, const std::string& program_file, bool paper,
                 bool png_asked, bool limits_given, bool pace_given);
    // Once the machine exists, before it runs.
    void attach(dos::Machine& machine);
    // After the run: the last picture in the window, the session's events
    // into --record-input. True if the person ended the run.
    bool finish();

    // What the display shows now, laid out as DisplayMemory.
    std::vector<uint8_t> shown(const platform::SimulatedPc& pc);

private:
    // The machine's pacer, made before the session: handed on to it.
    void tick(dos::Machine& machine) override { session_->tick(machine); }
    bool wait(dos::Machine& machine, uint64_t until) override { return session_->wait(machine, until); }
    const ConsoleFont& font();

    bool asked_ = false;
    int scale_ = 0;
    std::string font_file_ = kDefaultConsoleFont, screenshot_dir_ = ".", record_input_;
    std::ostream* record_out_ = nullptr;
    std::string title_, stem_;
    bool paper_ = false, font_given_ = false;
    std::optional<ConsoleFont> font_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<LiveSession> session_;
};

}  // namespace cpt::window
