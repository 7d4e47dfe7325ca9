// `--expect REF` and `--diff FILE`: the final display against a reference
// picture, declared and checked one way for cptdraw and cptdos.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "command_line.h"
#include "output_files.h"
#include "picture.h"

namespace cpt::tools {

class Expectation {
public:
    // paper: how a PNG reference is read (the tool's own --paper).
    void declare(CommandLine& cli);
    // Reads the reference, so that a bad one stops the tool before it runs
    // anything (InputError), and names the difference picture in `files`.
    void open(OutputFiles& files, bool paper);
    bool asked() const { return !reference_path_.empty(); }
    // Prints the one-line summary, writes the difference picture (output
    // first, reference second) and tells whether the display matches.
    bool check(std::span<const uint8_t> display, std::ostream& out) const;

private:
    std::string reference_path_, diff_path_;
    Picture reference_;
    std::ostream* diff_out_ = nullptr;
};

}  // namespace cpt::tools
