#include "cptdrv/dos/console_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace cpt::dos {

bool standard_input_redirected() {
    struct ::stat st;
    if (::fstat(STDIN_FILENO, &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

ConsoleRead RedirectedInput::read(uint16_t count) {
    ConsoleRead r;
    r.state = ConsoleRead::State::Ready;  // zero bytes: the end, as a redirected file gives it
    r.bytes.resize(count);
    ssize_t got = 0;
    do {
        got = count ? ::read(fd_, r.bytes.data(), count) : 0;
    } while (got < 0 && errno == EINTR);
    r.bytes.resize(got > 0 ? size_t(got) : 0);
    return r;
}

int RedirectedInput::read_byte() {
    uint8_t c = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd_, &c, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? c : -1;
}

}  // namespace cpt::dos
