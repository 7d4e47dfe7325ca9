#include "expectation.h"

#include "picture_diff.h"

namespace cpt::tools {

void Expectation::declare(CommandLine& cli) {
    cli.value("--expect", "REF",
              "compare the final display with REF (PBM, or PNG read as --png\n"
              "writes it), print a one-line summary; exit status 1 if they differ",
              reference_path_)
        .value("--diff", "FILE",
               "a PNG of the difference from REF: grey where both are lit,\n"
               "orange where only the output is, blue where only REF is",
               diff_path_)
        .needs("--diff", "--expect")
        .needs("--paper", "--expect");
}

void Expectation::open(OutputFiles& files, bool paper) {
    if (!asked()) return;
    files.input(reference_path_);
    reference_ = read_picture(reference_path_, paper);
    if (!diff_path_.empty()) diff_out_ = &files.add(diff_path_, Content::Binary);
}

bool Expectation::check(std::span<const uint8_t> display, std::ostream& out) const {
    const PictureDiff d = compare_pictures(display, reference_.bits);
    if (diff_out_) write_diff_png(*diff_out_, display, reference_.bits);
    out << "expect " << reference_path_ << ": ";
    if (d.same()) {
        out << "same\n";
    } else {
        const PixelBox& b = d.box;
        out << "differs: " << d.only_first << " pixels only in the output, " << d.only_second
            << " only in the reference, within (" << b.x0 << ',' << b.y0 << ")-(" << b.x1 << ',' << b.y1 << ")\n";
    }
    return d.same();
}

}  // namespace cpt::tools
