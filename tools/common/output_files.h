// The files a tool writes, checked when they are named and written all or
// none: each goes to a temporary file beside its target, and only once every
// one has been written are they renamed to their targets. "-" (standard
// output) and paths that are no regular file (a device, a pipe) are held in
// memory until then and written in place.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cpt::tools {

class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes the temporary files of an unfinished set.
    ~OutputFiles();

    // Checks now that `path` can be written (its folder exists and takes a new
    // file, the path is no folder, no other output has it) and returns the
    // stream its content goes to. Throws InputError naming the path.
    std::ostream& add(const std::string& path);

    // Whether one of the outputs is standard output.
    bool to_stdout() const;

    // Completes every file and renames them to their targets. Throws
    // std::runtime_error naming the file when one cannot be written; then none is.
    void commit();

private:
    struct Output {
        std::string path;       // as given
        std::string target;     // the regular file it names, links followed; empty when written in place
        std::string temporary;  // beside target; empty once renamed
        std::unique_ptr<std::ostream> stream;
    };
    void discard();

    std::vector<Output> outputs_;
};

}  // namespace cpt::tools
