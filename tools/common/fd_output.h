// A stream buffer that writes to a file descriptor with write(2) and keeps
// the cause of the first write that fails, so that the tool can report it as
// it is ("No space left on device") and name the file, rather than what is
// left in errno by the time a stream is closed. After a failure it writes
// nothing more and the stream it serves goes bad.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace cpt::tools {

// An output that could not be written: "NAME: cannot write: reason".
class WriteError : public std::runtime_error {
public:
    WriteError(const std::string& name, int error);
};

class FdOutput final : public std::streambuf {
public:
    // name: how messages call the file. The descriptor is closed by close()
    // or the destructor only when `owned`.
    FdOutput(int fd, std::string name, bool owned);
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;
    ~FdOutput() override;

    // Writes out what is buffered; throws WriteError if any write failed.
    void flush();
    // flush(), then closes an owned descriptor, whose error is checked too.
    void close();
    bool failed() const { return error_ != 0; }
    // Throws WriteError if a write failed.
    void check() const;
    const std::string& name() const { return name_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool drain();
    bool write_out(const char* p, size_t n);

    int fd_;
    std::string name_;
    bool owned_;
    int error_ = 0;
    std::vector<char> buffer_;
};

}  // namespace cpt::tools
