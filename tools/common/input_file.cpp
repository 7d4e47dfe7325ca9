#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_main.h"

namespace cpt::tools {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kReadChunk = 1 << 16;

// Closes the descriptor it was given unless that is standard input.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd > STDIN_FILENO) ::close(fd);
    }
};

}  // namespace

std::string shown_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

namespace {

// The whole input in one container of bytes. A regular file's size is
// known up front, so the container is sized once and its bytes are never
// copied as it grows.
template <class Bytes>
Bytes read_all(const std::string& path) {
    const Descriptor in{path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throw InputError(shown_name(path), std::strerror(errno));
    struct stat st {};
    const bool known = ::fstat(in.fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) throw InputError(shown_name(path), std::strerror(EISDIR));
    Bytes bytes;
    if (known && S_ISREG(st.st_mode)) bytes.reserve(size_t(st.st_size) + kReadChunk);
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + kReadChunk);
        const ssize_t n = ::read(in.fd, bytes.data() + at, kReadChunk);
        if (n < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (n < 0) throw InputError(shown_name(path), std::strerror(errno));
        bytes.resize(at + size_t(n));
        if (n == 0) return bytes;
    }
}

}  // namespace

std::vector<uint8_t> read_input(const std::string& path) { return read_all<std::vector<uint8_t>>(path); }

std::string read_text_input(const std::string& path) {
    std::string text = read_all<std::string>(path);
    if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
    return text;
}

}  // namespace cpt::tools
