// The pictures of the display that cptdraw and cptdos write: --png (with
// --paper), --pbm and --dump-display, declared, checked and written one way.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "command_line.h"
#include "output_files.h"

namespace cpt::tools {

class DisplayOutputs {
public:
    void declare(CommandLine& cli);
    // Names each requested file in `files`, which checks it at once.
    void open(OutputFiles& files);
    // display: the 65,536 bytes of DisplayMemory; shown, when given, what the
    // display shows instead (the character screen in text), for the PNG.
    void write(std::span<const uint8_t> display, std::span<const uint8_t> shown = {}) const;
    bool png_asked() const { return !png_.empty(); }
    // --paper: also how a PNG given to --expect is read.
    bool paper() const { return paper_; }

private:
    std::string png_, pbm_, dump_display_;
    bool paper_ = false;
    std::ostream *png_out_ = nullptr, *pbm_out_ = nullptr, *dump_out_ = nullptr;
};

}  // namespace cpt::tools
