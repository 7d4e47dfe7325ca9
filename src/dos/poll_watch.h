// A program that waits by polling: int 16h 01h/11h, int 21h 0Bh and 06h
// (DL = FFh) finding no key, and int 33h 03h, 05h, 06h and 0Bh, whose answer
// only input events change. Once the input has ended, nothing outside the
// program can change those answers, and a program that keeps asking would
// run to its limit. It is stopped as a blocking read would be, once it has
// polled for kPollGraceSeconds of virtual time with nothing but polls and
// reads of the clock in between: a program that polls while it watches the
// clock (a prompt that times out) still reaches its timeout, and any other
// service or driver call begins the count again.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/platform/registers.h"

namespace cpt::dos {

inline constexpr uint64_t kPollGraceSeconds = 10;

enum class PollKind : uint8_t {
    Activity,  // anything that may be the program getting on with its work
    Neutral,   // reading the clock, the date or the shift keys, int 28h: neither
    NoKey,     // asked for a key and found none
    Mouse,     // asked for the mouse's state
};

// What one service call was, from its registers before and after.
PollKind classify_poll(uint8_t vector, const platform::Registers& in, const platform::Registers& out);

class PollWatch {
public:
    // One service call at virtual instant `now`; input_ended: no event will
    // come. Returns what the program waits for ("a key", "the mouse") once
    // it has only polled for `grace` instructions of virtual time.
    std::optional<const char*> observe(PollKind kind, uint64_t now, bool input_ended, uint64_t grace);
    // Something the program did besides a service: a driver call.
    void activity() { since_.reset(); }

private:
    std::optional<uint64_t> since_;  // the first poll of the current stretch
};

}  // namespace cpt::dos
