// The files a tool writes, checked when they are named and written all or
// none: each goes to a temporary file beside its target, and only once every
// one has been written are they renamed to their targets. "-" (standard
// output) and paths that are no regular file (a device, a pipe) are held in
// memory until then and written in place. No output may name a file the tool
// reads, nor the file another output names, by whatever path or link.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fd_output.h"

namespace cpt::tools {

// Binary output is refused on a terminal.
enum class Content { Text, Binary };

class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes the temporary files of an unfinished set.
    ~OutputFiles();

    // Names a file the tool reads ("-": standard input), which no output may
    // be written over. Throws InputError naming the output when one is.
    void input(const std::string& path);

    // Checks now that `path` can be written (its folder exists and takes a new
    // file, the path is no folder, no input or other output is that file) and
    // returns the stream its content goes to. Throws InputError naming the path.
    std::ostream& add(const std::string& path, Content content = Content::Text);

    // Whether one of the outputs is standard output.
    bool to_stdout() const;

    // Completes every file and renames them to their targets. Throws
    // WriteError naming the file when one cannot be written; then none is.
    void commit();

private:
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileId&) const = default;
    };
    struct Input {
        std::string path;
        FileId id;
    };
    struct Output {
        std::string path;                // as given
        std::optional<FileId> id;        // of the file it names, when that exists
        std::string spelled;             // its path made absolute, for one that does not
        std::string target;              // the regular file it names, links followed; empty when written in place
        std::string temporary;           // beside target; empty once renamed
        std::unique_ptr<FdOutput> file;  // the temporary's, for a regular file
        std::unique_ptr<std::ostream> stream;
    };
    static std::optional<FileId> identify(const std::string& path, bool output);
    void check_not_input(const Output& out, const Input& in) const;
    void discard();

    std::vector<Input> inputs_;
    std::vector<Output> outputs_;
};

}  // namespace cpt::tools
