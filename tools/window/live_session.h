// A program run in the window: while it runs, the window shows what the
// display shows whenever that changed (at most kFramesPerSecond times a
// second) and takes what the person at it does; the end key or closing the
// window ends the run; the screenshot key writes the picture shown.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cptdrv/dos/machine.h"
#include "shown_screen.h"
#include "window.h"

namespace cpt::window {

inline constexpr int kFramesPerSecond = 60;

struct LiveOptions {
    std::filesystem::path screenshot_dir = ".";
    std::string screenshot_stem = "cptdos";  // screenshots are STEM-001.png, STEM-002.png, ...
    bool paper = false;
};

class LiveSession {
public:
    LiveSession(dos::Machine& machine, Window& window, const ConsoleFont& font, LiveOptions options);

    // Between the program's slices: shows, takes events. False once the run is to end.
    bool between_slices();
    // After the run: the last picture, shown if it changed.
    void finish();

    bool ended() const { return ended_; }
    uint64_t screenshots() const { return screenshots_; }

private:
    void take(const std::vector<WindowEvent>& events);
    void screenshot();

    dos::Machine& machine_;
    Window& window_;
    ShownScreen shown_;
    LiveOptions options_;
    std::chrono::steady_clock::time_point next_frame_{};
    bool ended_ = false;
    uint64_t screenshots_ = 0;
    unsigned next_number_ = 1;
};

}  // namespace cpt::window
