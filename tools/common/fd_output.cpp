#include "fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cpt::tools {

namespace {

constexpr size_t kBufferBytes = size_t(1) << 16;

}  // namespace

WriteError::WriteError(const std::string& name, int error)
    : std::runtime_error(name + ": cannot write: " + std::strerror(error)) {}

FdOutput::FdOutput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {
    buffer_.resize(kBufferBytes);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutput::~FdOutput() {
    drain();
    if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FdOutput::write_out(const char* p, size_t n) {
    while (n > 0 && error_ == 0) {
        const ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = w < 0 ? errno : EIO;
            break;
        }
        p += w;
        n -= size_t(w);
    }
    return error_ == 0;
}

bool FdOutput::drain() {
    const size_t n = size_t(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return n == 0 || write_out(buffer_.data(), n);
}

FdOutput::int_type FdOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
    if (error_ != 0) return 0;
    const size_t room = size_t(epptr() - pptr());
    if (size_t(n) <= room) {
        std::memcpy(pptr(), s, size_t(n));
        pbump(int(n));
        return n;
    }
    // A long write goes straight out after what is buffered.
    if (!drain() || !write_out(s, size_t(n))) return 0;
    return n;
}

int FdOutput::sync() { return drain() ? 0 : -1; }

void FdOutput::check() const {
    if (error_ != 0) throw WriteError(name_, error_);
}

void FdOutput::flush() {
    drain();
    check();
}

void FdOutput::close() {
    flush();
    if (!owned_ || fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw WriteError(name_, errno);
}

}  // namespace cpt::tools
