// cptdrv::Session, the way into the library: one simulated PC with the driver
// image loaded into it and a host that calls its entries. Run script text on
// it, call an entry by name, look at the display, write it as a picture.
//
//     cptdrv::Session s;
//     s.run("set_clip 0 0 719 727\nline 0 0 719 727\n");
//     s.write_png("line.png");
//
// The layers below (platform/, host/, script/, ...) stay reachable for work
// the facade does not cover; their headers say what each is for.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cptdrv {

// A script that does not parse or cannot be carried out: the line it names
// (1 for the first) and what is wrong there. what() is "NAME:LINE: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& what, int line, std::string message)
        : std::runtime_error(what), line_(line), message_(std::move(message)) {}
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// What an entry left: AX (AL for a byte result), DX (the segment of a far
// pointer result) and the bytes of each out-pointer argument, in order.
struct CallResult {
    uint16_t ax = 0;
    uint16_t dx = 0;
    std::vector<std::vector<uint8_t>> outs;
};

// The display's memory: 728 rows of 90 bytes, the leftmost pixel in bit 7,
// then the rest of its 64 KiB segment.
inline constexpr size_t kDisplayBytes = 65536;

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs script text as cptdraw does (the driver is loaded by the first call
    // that needs it) and returns the lines the script printed. Throws
    // ScriptError; what ran before the failing line stays done.
    std::string run(std::string_view script, std::string_view name = "<script>");

    // Calls an entry by name: each word argument takes the next of words, each
    // out-pointer argument gets zero-filled host memory whose bytes come back
    // in CallResult::outs. An entry that takes a string, bytes or a point list
    // is called through run(). Throws std::invalid_argument for an unknown
    // name, the wrong number of words or such an entry.
    CallResult call(std::string_view entry, std::span<const uint16_t> words = {});
    CallResult call(std::string_view entry, std::initializer_list<uint16_t> words) {
        return call(entry, std::span<const uint16_t>(words.begin(), words.size()));
    }

    // kDisplayBytes bytes, valid while the session lives.
    std::span<const uint8_t> display() const;

    // Lit pixels white on black, or black on white with paper. Throw
    // std::runtime_error naming the file when it cannot be written.
    void write_png(const std::string& path, bool paper = false) const;
    void write_pbm(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The library's version, "MAJOR.MINOR.PATCH".
std::string version();

}  // namespace cptdrv
