/*
 * Loads a reference picture once, then checks a finished display against it, reporting the
 * differing pixels and their bounding box as text and, on request, as a picture.
 */
#include "expectation.h"

#include "picture_diff.h"

namespace cpt::tools {

Expectation load_expectation(const std::string& reference_path, const std::string& diff_path, bool paper) {
    return {reference_path, read_picture(reference_path, paper), diff_path};
}

bool check_expectation(const Expectation& e, std::span<const uint8_t> display, std::ostream& out) {
    const PictureDiff d = compare_pictures(display, e.reference.bits);
    // Written even when the pictures match, and before the summary, so an exception from here
    // leaves no summary line.
    if (!e.diff_path.empty()) write_diff_png(e.diff_path, display, e.reference.bits);
    out << "expect " << e.reference_path << ": ";
    if (d.same()) {
        out << "same\n";
    } else {
        const PixelBox& b = d.box;
        out << "differs: " << d.only_first << " pixels only in the output, " << d.only_second
            << " only in the reference, within (" << b.x0 << ',' << b.y0 << ")-(" << b.x1 << ',' << b.y1 << ")\n";
    }
    out.flush();
    return d.same();
}

}  // namespace cpt::tools
