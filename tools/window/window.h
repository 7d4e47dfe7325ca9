// The live window of cptdos --window: the display's 720 x 728 pixels at an
// integer scale, and what the person at it does, as window events. It only
// shows pictures it is given and reports events; the session feeds them to
// the machine. SDL is started only here, so no other mode touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cpt::window {

// The keys the window keeps for itself, named in its title.
inline constexpr const char* kEndKeyName = "Ctrl+F12";
inline constexpr const char* kScreenshotKeyName = "Ctrl+F11";

struct WindowEvent {
    enum class Kind : uint8_t { Key, Move, Press, Release, End, Screenshot };
    Kind kind = Kind::Key;
    std::string key;   // Key: as an input file names it ("a", "A", "Ctrl+Left", "Shift+F1")
    int x = 0, y = 0;  // Move: display pixels
    int button = 0;    // Press, Release: 0 left, 1 right, 2 middle
};

struct WindowOptions {
    std::string title;
    int scale = 0;  // 0: the largest that fits the screen
    bool paper = false;
};

class Window {
public:
    // Throws tools::InputError("--window", ...) when there is no display or it
    // cannot be opened.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int scale() const;
    // Shows picture (728 rows of 90 bytes, as DisplayMemory) at once.
    void show(std::span<const uint8_t> picture);
    // The events that came since the last call; waits up to timeout_ms for
    // the first when none has (0: does not wait).
    std::vector<WindowEvent> events(int timeout_ms);
    // How many pictures show() has put on the screen.
    uint64_t frames() const;

private:
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
};

// True when a display to open a window on is named (DISPLAY or WAYLAND_DISPLAY).
bool display_available();

}  // namespace cpt::window
