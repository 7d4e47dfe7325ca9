#include <string>

#include "cptdrv/picture/image_writers.h"

namespace cpt::picture {

// DisplayMemory rows already are PBM rows: MSB leftmost, 1 for a lit (black) pixel.
void write_pbm(std::ostream& out, std::span<const uint8_t> display) {
    out << "P4\n" << kPictureWidth << " " << kPictureHeight << "\n";
    write_bytes(out, display.first(size_t(kPictureRowBytes) * kPictureHeight));
}

void write_bytes(std::ostream& out, std::span<const uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace cpt::picture
