#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "input_file.h"
#include "standard_output.h"
#include "temporary_files.h"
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

std::string output_name(const std::string& path) { return path == "-" ? "standard output" : path; }

// Writes all of `bytes` to the file at `path`, which exists and is no regular file.
void write_in_place(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw WriteError(path, errno);
    FdOutput out(fd, path, true);
    out.sputn(bytes.data(), std::streamsize(bytes.size()));
    out.close();
}

}  // namespace

OutputFiles::~OutputFiles() { discard(); }

// The file a path names, links followed; for "-", the one standard input or
// output is redirected to. A character device (a terminal, /dev/null) is no
// file one output could write over another's.
std::optional<OutputFiles::FileId> OutputFiles::identify(const std::string& path, bool output) {
    struct stat st {};
    const int got = path == "-" ? ::fstat(output ? STDOUT_FILENO : STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
    if (got != 0 || S_ISCHR(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

void OutputFiles::check_not_input(const Output& out, const Input& in) const {
    if (!out.id || !(*out.id == in.id)) return;
    if (out.path == in.path && out.path != "-")
        throw InputError(output_name(out.path), "named for an input and an output");
    throw InputError(output_name(out.path),
                     "the same file as " + (in.path == "-" ? "standard input" : "the input " + in.path));
}

void OutputFiles::input(const std::string& path) {
    const std::optional<FileId> id = identify(path, false);
    if (!id) return;  // reading it will say what is wrong
    inputs_.push_back({path, *id});
    for (const Output& o : outputs_) check_not_input(o, inputs_.back());
}

std::ostream& OutputFiles::add(const std::string& path, Content content) {
    namespace fs = std::filesystem;
    Output out;
    out.path = path;
    out.id = identify(path, true);
    if (path != "-") {
        std::error_code ec;
        out.spelled = fs::weakly_canonical(fs::absolute(path), ec).string();
        if (ec) out.spelled = path;
    }
    for (const Output& o : outputs_) {
        if (o.path == path) throw InputError(output_name(path), "named for two outputs");
        const bool same = (o.id && out.id && *o.id == *out.id) ||
                          (!o.id && !out.id && !o.spelled.empty() && o.spelled == out.spelled);
        if (same)
            throw InputError(output_name(path),
                             "the same file as " + (o.path == "-" ? "standard output" : "the output " + o.path));
    }
    for (const Input& in : inputs_) check_not_input(out, in);
    if (path == "-" && content == Content::Binary && ::isatty(STDOUT_FILENO))
        throw InputError("standard output",
                         "a terminal, which binary output would garble: redirect it to a file or a pipe");

    struct stat st {};
    const bool exists = path != "-" && ::stat(path.c_str(), &st) == 0;
    if (path.ends_with('/') || (exists && S_ISDIR(st.st_mode))) throw InputError(path, std::strerror(EISDIR));
    if (exists && ::access(path.c_str(), W_OK) != 0) throw InputError(path, std::strerror(errno));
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
    int fd = -1;
    {
        // Named for removal before a signal can find it made and unnamed.
        const SignalsHeld held;
        fd = ::mkstemp(temporary.data());
        if (fd < 0) throw InputError(path, std::strerror(errno));
        keep_temporary(temporary);
    }
    ::fchmod(fd, target_mode(target.string()));
    out.target = target.string();
    out.temporary = temporary;
    out.file = std::make_unique<FdOutput>(fd, path, true);
    out.stream = std::make_unique<std::ostream>(out.file.get());
    outputs_.push_back(std::move(out));
    return *outputs_.back().stream;
}

bool OutputFiles::to_stdout() const {
    for (const Output& o : outputs_)
        if (o.path == "-") return true;
    return false;
}

void OutputFiles::commit() {
    try {
        for (Output& o : outputs_)
            if (o.file) o.file->close();
        // Devices and pipes next: they are the ones that can still refuse.
        for (Output& o : outputs_)
            if (!o.file && o.path != "-") write_in_place(o.path, static_cast<std::ostringstream&>(*o.stream).view());
        {
            // All renamed or none: a signal waits until the last is done.
            const SignalsHeld held;
            for (Output& o : outputs_) {
                if (!o.file) continue;
                if (std::rename(o.temporary.c_str(), o.target.c_str()) != 0) throw WriteError(o.path, errno);
                drop_temporary(o.temporary);
                o.temporary.clear();
            }
        }
        for (Output& o : outputs_)
            if (o.path == "-") std::cout << static_cast<std::ostringstream&>(*o.stream).view();
        std::cout.flush();
        check_standard_output();
        if (!std::cout) throw WriteError("standard output", EIO);
    } catch (...) {
        discard();
        throw;
    }
    outputs_.clear();
}

void OutputFiles::discard() {
    for (Output& o : outputs_) {
        o.stream.reset();
        o.file.reset();
        if (o.temporary.empty()) continue;
        std::remove(o.temporary.c_str());
        drop_temporary(o.temporary);
    }
    outputs_.clear();
}

}  // namespace cpt::tools
