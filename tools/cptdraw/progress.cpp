#include "progress.h"

namespace cpt::cptdraw {

Progress::Progress(std::ostream& out, std::string name, size_t steps, bool shown, Clock::time_point start)
    : out_(out), name_(std::move(name)), steps_(steps), shown_(shown), start_(start), next_(start + kQuietFor) {}

void Progress::update(size_t done, unsigned line, Clock::time_point now) {
    if (!shown_ || now < next_) return;
    next_ = now + kEvery;
    const unsigned percent = steps_ ? unsigned(done * 100 / steps_) : 100;
    out_ << "\rcptdraw: " << name_ << ": line " << line << ", " << done << " of " << steps_ << " steps (" << percent
         << "%)\x1b[K" << std::flush;
    written_ = true;
}

void Progress::finish() {
    if (written_) out_ << "\r\x1b[K" << std::flush;
    written_ = false;
}

}  // namespace cpt::cptdraw
