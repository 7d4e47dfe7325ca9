#include "display_outputs.h"

#include "cptdrv/picture/image_writers.h"

namespace cpt::tools {

void DisplayOutputs::declare(CommandLine& cli) {
    cli.value("--png", "FILE", "720 x 728 PNG of the display, lit pixels white on black", png_)
        .flag("--paper", "in the PNG (and a PNG given to --expect), lit pixels black on white", paper_)
        .needs("--paper", "--png")
        .value("--pbm", "FILE", "binary PBM (P4) of the display, a lit pixel a 1 bit", pbm_)
        .value("--dump-display", "FILE", "the 65,536 bytes of display memory", dump_display_);
}

void DisplayOutputs::open(OutputFiles& files) {
    if (!png_.empty()) png_out_ = &files.add(png_, Content::Binary);
    if (!pbm_.empty()) pbm_out_ = &files.add(pbm_, Content::Binary);
    if (!dump_display_.empty()) dump_out_ = &files.add(dump_display_, Content::Binary);
}

void DisplayOutputs::write(std::span<const uint8_t> display, std::span<const uint8_t> shown) const {
    if (png_out_) picture::write_png(*png_out_, shown.empty() ? display : shown, paper_);
    if (pbm_out_) picture::write_pbm(*pbm_out_, display);
    if (dump_out_) picture::write_bytes(*dump_out_, display);
}

}  // namespace cpt::tools
