// A cptdraw script run one step at a time on a simulated PC of its own, keeping
// what each step printed, for the tools that look at a run between its calls.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"
#include "pixel_watch.h"
#include "row_tracker.h"

namespace cpt::inspect {

// The script's lines as written, for showing a step: "line N" and the line
// without its comment. text must outlive it. The lines are found when the
// first label is asked for: a run that is only recorded never needs them.
class ScriptSource {
public:
    explicit ScriptSource(std::string_view text) : text_(text) {}
    ScriptSource(const ScriptSource&) = delete;  // text_ may be a view of own_
    ScriptSource& operator=(const ScriptSource&) = delete;
    CallLabel label(int line) const;

private:
    void index() const;

    mutable std::string_view text_;
    mutable std::optional<std::string> own_;  // the text with its lone CRs made LFs, as the parser reads it
    mutable std::vector<uint32_t> starts_;    // of each line in text_, once index() has run
};

class ScriptSteps {
public:
    // track_rows: note which rows each step can have changed (see RowTracker).
    ScriptSteps(const script::Script& script, std::string_view text, bool track_rows = false);

    bool done() const { return next_ == script_.steps().size(); }
    size_t index() const { return next_; }
    const script::Step& next() const { return script_.steps()[next_]; }
    CallLabel label(const script::Step& s) const { return source_.label(int(s.line)); }

    // Runs the next step and returns what it printed. Throws script::ScriptError.
    std::string step();
    // With track_rows, after a step: the box it can have changed in; nullopt
    // when it may have changed any (and always without track_rows).
    std::optional<ScreenBox> changed_box() const {
        return box_known_ ? std::optional<ScreenBox>(changed_box_) : std::nullopt;
    }

    platform::SimulatedPc& pc() { return pc_; }
    driver::Driver& driver() { return host_.driver(); }
    std::span<const uint8_t> display() const { return display_; }

private:
    const script::Script& script_;
    ScriptSource source_;
    platform::SimulatedPc pc_;
    host::Host host_;
    std::span<const uint8_t> display_;  // looked up once: the PC's memory stays where it is
    std::ostringstream printed_;
    script::Runner runner_;
    std::optional<RowTracker> tracker_;
    // A box and a flag rather than an optional: they are read right after
    // each step writes them, and each is then read as it was written.
    ScreenBox changed_box_;
    bool box_known_ = false;
    size_t next_ = 0;
};

}  // namespace cpt::inspect
