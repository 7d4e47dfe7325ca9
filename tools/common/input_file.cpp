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

std::vector<uint8_t> read_input(const std::string& path) {
    const Descriptor in{path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throw InputError(shown_name(path), std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) == 0 && S_ISDIR(st.st_mode)) throw InputError(shown_name(path), std::strerror(EISDIR));
    std::vector<uint8_t> bytes;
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

std::string read_text_input(const std::string& path) {
    const std::vector<uint8_t> bytes = read_input(path);
    std::string text(bytes.begin(), bytes.end());
    if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
    return text;
}

}  // namespace cpt::tools
