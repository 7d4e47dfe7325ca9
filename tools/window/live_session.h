// A program run in the window. The session is the machine's live input feed:
// between the program's slices it shows what the display shows whenever that
// changed (at most kFramesPerSecond times a second), feeds the person's keys
// and mouse to the machine, and keeps virtual time with the wall clock; while
// the program waits for input it sleeps until an event or the next tick. The
// end key or closing the window ends the run; the screenshot key writes the
// picture shown.
//
// Virtual time follows the wall clock both ways: when the program's
// instructions have run ahead of it the session sleeps, and when they lag
// behind (the pace is set high, so that the processor runs flat out) virtual
// time jumps up to it. Every event fed is kept, stamped with its virtual time,
// for --record-input.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cptdrv/dos/input_events.h"
#include "cptdrv/dos/input_pacer.h"
#include "cptdrv/dos/machine.h"
#include "shown_screen.h"
#include "window.h"

namespace cpt::window {

// Often enough for motion to look smooth, seldom enough to cost the program little.
inline constexpr int kFramesPerSecond = 40;

struct LiveOptions {
    std::filesystem::path screenshot_dir = ".";
    std::string screenshot_stem = "cptdos";  // screenshots are STEM-001.png, STEM-002.png, ...
    bool paper = false;
};

class LiveSession final : public dos::InputPacer {
public:
    LiveSession(dos::Machine& machine, Window& window, const ConsoleFont& font, LiveOptions options);

    // Between the program's slices. False once the run is to end.
    bool between_slices();
    void tick(dos::Machine&) override {}
    bool wait(dos::Machine& machine, uint64_t until) override;
    // After the run: the last picture, shown if it changed.
    void finish();

    bool ended() const { return ended_; }
    const std::vector<dos::TimedEvent>& fed() const { return fed_; }

private:
    using Clock = std::chrono::steady_clock;

    // Shows the picture if a frame is due and it changed; takes the events that came.
    void pump(int timeout_ms);
    void take(const std::vector<WindowEvent>& events);
    void feed(const dos::InputEvent& event);
    void screenshot();
    uint64_t wall_ms() const;

    dos::Machine& machine_;
    Window& window_;
    ShownScreen shown_;
    LiveOptions options_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point next_frame_{};
    std::optional<std::pair<int, int>> pointer_;  // where the mouse was last fed
    std::vector<dos::TimedEvent> fed_;
    bool ended_ = false;
    unsigned next_number_ = 1;
};

}  // namespace cpt::window
