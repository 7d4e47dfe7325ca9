// Progress of a long run on standard error: after the first couple of
// seconds, a line that says how far the script has come, rewritten in place
// a few times a second and cleared at the end. Only for a terminal: a log or
// a pipe gets nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace cpt::cptdraw {

class Progress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kQuietFor = std::chrono::seconds(2);
    static constexpr Clock::duration kEvery = std::chrono::milliseconds(250);

    // steps: how many the run has; shown: whether out is a terminal that may show it.
    Progress(std::ostream& out, std::string name, size_t steps, bool shown, Clock::time_point start = Clock::now());
    ~Progress() { finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // After step `done` (counted from 1) of script line `line`; now is read only every so many steps.
    void step(size_t done, unsigned line) {
        if (shown_ && done % kStepsPerClockRead == 0) update(done, line, Clock::now());
    }
    // Rewrites the line when it is due at `now`.
    void update(size_t done, unsigned line, Clock::time_point now);
    // Clears the line, if one was written; also when the run ends in an error.
    void finish();

private:
    static constexpr size_t kStepsPerClockRead = 4096;

    std::ostream& out_;
    std::string name_;
    size_t steps_;
    bool shown_;
    Clock::time_point start_, next_;
    bool written_ = false;
};

}  // namespace cpt::cptdraw
