// What a person does at the keyboard and mouse, in virtual time: the events
// an input file plays (cptdos --input) and those a live window feeds as they
// come. Both go through the same InputEvent, so what a window fed can be
// written back as an input file (write_input_file) that replays exactly.
//
// An input file has one event a line:
//   key NAME         a key: a character (a, A, !) or Enter, Esc, Tab, Backspace,
//                    Space, F1-F12, Up, Down, Left, Right, Home, End, PgUp, PgDn,
//                    Ins, Del, Break, each with Shift+, Ctrl+ and Alt+
//   type "TEXT"      a key for each character (\" and \\ for " and \)
//   mouse X Y        the mouse moves there, in the mouse driver's coordinates
//   press B, release B, click B    B: left, right or middle; click presses and releases
//   wait MS          virtual milliseconds pass
//   # ...            a comment; blank lines are ignored
// An event happens the waits before it after the one before it, or
// kEventGapMs after it when no wait comes between them (and at least 1 ms
// after it in any case), so that a press and its release are never one.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cptdrv/dos/key_codes.h"
#include "cptdrv/dos/mouse.h"

namespace cpt::dos {

inline constexpr uint64_t kEventGapMs = 50;
inline constexpr uint64_t kMaxWaitMs = 24ull * 3600 * 1000;  // one line's wait, at most a day

struct InputEvent {
    enum class Kind : uint8_t { Key, Move, Press, Release };
    Kind kind = Kind::Key;
    KeyStroke key;                           // Key
    int x = 0, y = 0;                        // Move
    MouseButton button = MouseButton::Left;  // Press, Release
    bool operator==(const InputEvent&) const = default;
};

struct TimedEvent {
    uint64_t at_ms = 0;  // virtual milliseconds since the program started
    InputEvent event;
    bool operator==(const TimedEvent&) const = default;
};

// A line that cannot be read; what() is "FILE:LINE: message".
class InputFileError : public std::runtime_error {
public:
    InputFileError(const std::string& where, const std::string& message)
        : std::runtime_error(where + ": " + message), where_(where), message_(message) {}
    const std::string& where() const { return where_; }  // FILE:LINE
    const std::string& message() const { return message_; }

private:
    std::string where_, message_;
};

// The events of an input file, in order. Throws InputFileError.
std::vector<TimedEvent> parse_input_file(std::istream& in, const std::string& file_name);

// An input file that parse_input_file reads back as these events (which must be in time order).
void write_input_file(std::ostream& out, const std::vector<TimedEvent>& events);

}  // namespace cpt::dos
