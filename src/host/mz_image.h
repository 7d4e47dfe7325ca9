// Reading an MZ executable: the header fields a loader needs and the image proper.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace cpt::host {

struct Relocation {
    uint16_t offset = 0;
    uint16_t segment = 0;  // relative to the load segment
};

struct MzImage {
    std::vector<uint8_t> image;  // the bytes after the header
    std::vector<Relocation> relocations;
    uint16_t min_extra = 0;  // paragraphs needed beyond the image
    uint16_t entry_ip = 0, entry_cs = 0;
    uint16_t stack_ss = 0, stack_sp = 0;

    uint32_t image_paragraphs() const { return uint32_t((image.size() + 15) / 16); }
};

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ImageError naming what is wrong with the file.
MzImage parse_mz(std::span<const uint8_t> file);

}  // namespace cpt::host
