// A picture of the display: 728 rows of 90 bytes laid out as DisplayMemory is
// (bit 7 the leftmost pixel, a set bit lit), read from the files the tools write
// and compare against.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cptdrv/picture/image_writers.h"

namespace cpt::tools {

inline constexpr uint32_t kPictureBytes = picture::kPictureRowBytes * picture::kPictureHeight;

struct Picture {
    std::vector<uint8_t> bits = std::vector<uint8_t>(kPictureBytes);
};

// display: at least the 728 rows of DisplayMemory.
Picture picture_of(std::span<const uint8_t> display);

// A PBM (P1 or P4, a 1 bit lit) or a PNG of any colour type, lit where it is
// brighter than mid-grey (darker when paper is set, as `--paper` writes it).
// Throws InputError naming the path, also for a size other than 720 x 728.
Picture read_picture(const std::string& path, bool paper);

}  // namespace cpt::tools
