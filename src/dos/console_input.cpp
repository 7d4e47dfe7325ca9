#include "cptdrv/dos/console_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace cpt::dos {

bool standard_input_redirected() {
    struct ::stat st;
    if (::fstat(STDIN_FILENO, &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool RedirectedInput::readable() const {
    using namespace std::chrono;
    for (;;) {
        const auto now = steady_clock::now();
        if (now >= deadline_) return false;
        // Whole milliseconds rounded up, so that the wait never ends before the deadline.
        const auto left = deadline_ == steady_clock::time_point::max()
                              ? -1
                              : std::min<int64_t>(ceil<milliseconds>(deadline_ - now).count(), 1'000'000);
        ::pollfd p{fd_, POLLIN, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n > 0 || (n < 0 && errno != EINTR)) return true;  // data, its end, or an error the read reports
    }
}

ConsoleRead RedirectedInput::read(uint16_t count) {
    ConsoleRead r;
    r.state = ConsoleRead::State::Ready;  // zero bytes: the end, as a redirected file gives it
    if (count == 0) return r;
    size_t have = 0;
    if (ahead_ != kNone) {  // what peek() found comes first; more only if it is there at once
        const int b = std::exchange(ahead_, kNone);
        if (b < 0) return r;
        r.bytes.push_back(uint8_t(b));
        have = 1;
        ::pollfd p{fd_, POLLIN, 0};
        if (count == 1 || ::poll(&p, 1, 0) <= 0) return r;
    } else if (!readable()) {
        return r;
    }
    r.bytes.resize(count);
    ssize_t got = 0;
    do {
        got = ::read(fd_, r.bytes.data() + have, count - have);
    } while (got < 0 && errno == EINTR);
    r.bytes.resize(have + (got > 0 ? size_t(got) : 0));
    return r;
}

int RedirectedInput::read_byte() {
    if (ahead_ != kNone) return std::exchange(ahead_, kNone);
    uint8_t c = 0;
    ssize_t got = 0;
    if (!readable()) return -1;
    do {
        got = ::read(fd_, &c, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? c : -1;
}

int RedirectedInput::peek() {
    if (ahead_ == kNone) ahead_ = read_byte();
    return ahead_;
}

}  // namespace cpt::dos
