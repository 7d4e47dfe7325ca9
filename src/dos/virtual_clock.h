// Virtual time: the instructions the program has run, at a fixed rate of
// instructions per virtual second, plus whatever time it spent waiting for
// input. The same program and input thus see the same times on every host.
//
// The timer ticks as a PC's does, 1193182 / 65536 = 18.2065 times a second;
// tick n falls at instruction n * 65536 * rate / 1193182. Dates and times of
// day count from a start moment (kDefaultStart unless --clock says otherwise).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cptdrv/dos/dos_clock.h"

namespace cpt::dos {

// A plain 8086-class PC's pace: a million instructions a virtual second.
inline constexpr uint64_t kDefaultInstructionsPerSecond = 1'000'000;
inline constexpr uint64_t kMaxInstructionsPerSecond = 1'000'000'000;
inline constexpr uint32_t kTimerHz = 1'193'182;     // the timer's input clock
inline constexpr uint32_t kTimerDivisor = 65'536;   // counts between ticks
inline constexpr uint32_t kTicksPerDay = 0x1800B0;  // what the BIOS counts to before midnight

struct Moment {
    int year = 1990, month = 1, day = 1;  // a Monday
    int hour = 0, minute = 0, second = 0;
    bool operator==(const Moment&) const = default;
};
// 1990-01-01 00:00:00, the moment DOS's fixed clock shows.
inline constexpr Moment kDefaultStart{};

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS]" (or with a space for T), between 1980 and 2099.
std::optional<Moment> parse_moment(const std::string& text);
// The host's local date and time, to the second.
Moment host_now();

class VirtualClock final : public DosClock {
public:
    explicit VirtualClock(uint64_t instructions_per_second = kDefaultInstructionsPerSecond,
                          Moment start = kDefaultStart);

    uint64_t rate() const { return rate_; }
    Moment start() const { return start_; }

    // Instructions of virtual time since the program started.
    uint64_t instant() const { return now_; }
    void advance(uint64_t instructions) { now_ += instructions; }
    // Time passes without instructions: the program waits. Never goes back.
    void jump_to(uint64_t instant) {
        if (instant > now_) now_ = instant;
    }

    uint64_t now_ms() const { return to_ms(now_); }
    uint64_t now_us() const;
    // The first instant of virtual millisecond ms, and the millisecond of an instant.
    uint64_t from_ms(uint64_t ms) const;
    uint64_t to_ms(uint64_t instant) const;

    // Instant of tick n (n >= 1); the ticks that have fallen by now.
    uint64_t tick_instant(uint64_t n) const;
    uint64_t ticks_by(uint64_t instant) const;

    // The BIOS tick count at the start: the start time of day in ticks.
    uint32_t start_ticks() const;
    // The date and time of day now.
    DosDateTime now_date_time() const;
    DosDateTime now() const override { return now_date_time(); }

private:
    uint64_t rate_;
    Moment start_;
    uint64_t now_ = 0;
};

}  // namespace cpt::dos
