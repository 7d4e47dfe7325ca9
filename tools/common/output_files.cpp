/*
 * Collects a tool's outputs so that regular files are replaced only once their contents are
 * complete. add checks a path and returns a stream, backed by a temporary file for a regular
 * target and by memory for standard output, devices and pipes. commit closes the temporaries,
 * writes the devices, renames the temporaries into place and prints standard output last. Without
 * a commit, the destructor discards what was collected.
 */
#include "output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "input_file.h"
#include "tool_main.h"

namespace cpt::tools {

namespace {

constexpr mode_t kNewFileMode = 0666;

// The mode a file written in place would get: the target's own, or what the umask leaves.
mode_t target_mode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    // The umask can only be read by setting it, so it is put back at once. A umask of 022 leaves
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

}  // namespace

OutputFiles::~OutputFiles() { discard(); }

std::ostream& OutputFiles::add(const std::string& path) {
    namespace fs = std::filesystem;
    for (const Output& o : outputs_)
        if (o.path == path) throw InputError(shown_name(path), "named for two outputs");
    Output out;
    out.path = path;
    struct stat st {};
    const bool exists = path != "-" && ::stat(path.c_str(), &st) == 0;
    if (path.ends_with('/') || (exists && S_ISDIR(st.st_mode))) throw InputError(path, std::strerror(EISDIR));
    if (exists && ::access(path.c_str(), W_OK) != 0) throw InputError(path, std::strerror(errno));
    // target stays empty for these entries, which is how commit tells them from files to rename.
    if (path == "-" || (exists && !S_ISREG(st.st_mode))) {
        out.stream = std::make_unique<std::ostringstream>();
        outputs_.push_back(std::move(out));
        return *outputs_.back().stream;
    }
    // A link is followed: the file it leads to is replaced, not the link.
    std::error_code ec;
    const fs::path target = exists ? fs::canonical(path, ec) : fs::path(path);
    if (ec) throw InputError(path, ec.message());
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A hidden name of the same folder, so the rename stays on one file system.
    std::string hidden(".");
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    // mkstemp writes the chosen name into the string itself and creates the file for its owner
    // only, hence the mode change that follows.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw InputError(path, std::strerror(errno));
    ::fchmod(fd, target_mode(target.string()));
    ::close(fd);
    out.target = target.string();
    out.temporary = temporary;
    // Stored before the stream is opened, so that discard removes the temporary file if opening
    // fails.
    outputs_.push_back(std::move(out));
    Output& added = outputs_.back();
    added.stream = std::make_unique<std::ofstream>(temporary, std::ios::binary | std::ios::trunc);
    if (!*added.stream) throw InputError(path, std::strerror(errno));
    return *added.stream;
}

bool OutputFiles::to_stdout() const {
    for (const Output& o : outputs_)
        if (o.path == "-") return true;
    return false;
}

void OutputFiles::commit() {
    auto fail = [&](const std::string& path, int error) {
        discard();
        throw std::runtime_error(shown_name(path) + ": cannot write: " + std::strerror(error));
    };
    // Closing flushes the buffered bytes, so a full disk shows up here, before any target has been
    // replaced.
    for (Output& o : outputs_) {
        if (o.target.empty()) continue;
        auto& file = static_cast<std::ofstream&>(*o.stream);
        file.close();
        if (!file) fail(o.path, errno);
    }
    // Devices and pipes first: they are the ones that can still refuse.
    for (Output& o : outputs_) {
        if (!o.target.empty() || o.path == "-") continue;
        std::ofstream file(o.path, std::ios::binary);
        file << static_cast<std::ostringstream&>(*o.stream).view();
        file.close();
        if (!file) fail(o.path, errno);
    }
    for (Output& o : outputs_) {
        if (o.target.empty()) continue;
        if (std::rename(o.temporary.c_str(), o.target.c_str()) != 0) fail(o.path, errno);
        // The temporary name no longer exists after the rename; clearing it keeps discard from
        // trying to remove it.
        o.temporary.clear();
    }
    for (Output& o : outputs_)
        if (o.path == "-") std::cout << static_cast<std::ostringstream&>(*o.stream).view();
    std::cout.flush();
    outputs_.clear();
    if (!std::cout) fail("-", EIO);
}

void OutputFiles::discard() {
    for (Output& o : outputs_) {
        // Closes the file before its name is removed.
        o.stream.reset();
        if (!o.temporary.empty()) std::remove(o.temporary.c_str());
    }
    outputs_.clear();
}

}  // namespace cpt::tools
