// Where a read of CON comes from. cptdos's standard input, when redirected (a
// regular file, a FIFO or a socket), is read as a redirected DOS input is: its
// bytes as they are, and the end of input when it ends. Otherwise CON is the
// keyboard, which implements this same interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace cpt::dos {

struct ConsoleRead {
    enum class State : uint8_t {
        Ready,  // `bytes` holds what was read
        Wait,   // nothing yet: the program waits (the service is tried again)
        End,    // no more input will come
    };
    State state = State::End;
    std::vector<uint8_t> bytes;
};

class ConsoleInput {
public:
    virtual ~ConsoleInput() = default;
    // At most `count` bytes for a read of CON through a handle (3Fh).
    virtual ConsoleRead read(uint16_t count) = 0;
    // Whether a read would give bytes (or the end) at once: 44h 06h, and 0Bh.
    virtual bool ready() = 0;
};

// cptdos's standard input counts as redirected when it is a regular file, a FIFO or a socket.
bool standard_input_redirected();

// A host file descriptor read as redirected input.
class RedirectedInput final : public ConsoleInput {
public:
    explicit RedirectedInput(int fd) : fd_(fd) {}
    ConsoleRead read(uint16_t count) override;
    // Whether a byte is there to read: false only at the end, as for a file (44h 06h, 0Bh).
    bool ready() override { return peek() >= 0; }
    // One byte, or -1 at the end: for the console input functions.
    int read_byte();
    // The byte read_byte() gives next, left to be read; -1 at the end.
    int peek();
    // A read that finds nothing by then gives up (as if at the end), so that a pipe
    // that never writes cannot hold the run past its time limit, which the run then meets.
    void set_deadline(std::chrono::steady_clock::time_point t) { deadline_ = t; }

private:
    // Whether a read would not block; false once the deadline has passed.
    bool readable() const;

    int fd_;
    static constexpr int kNone = -2;
    int ahead_ = kNone;  // a byte peek() took from the descriptor, or the end (-1) it found
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace cpt::dos
