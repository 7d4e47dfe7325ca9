// Writers for what the display shows: PNG and binary PBM pictures of the
// 720 x 728 pixels, and raw byte dumps. Each throws std::runtime_error with
// the file's name and the reason when it cannot write.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "raster/display_memory.h"

namespace cpt::cptdraw {

inline constexpr uint32_t kPictureWidth = raster::kMaxX + 1;
inline constexpr uint32_t kPictureHeight = raster::kRows;
inline constexpr uint32_t kPictureRowBytes = raster::kRowBytes;

// display: at least the 728 rows of 90 bytes of DisplayMemory. Lit pixels are
// white on black, or black on white when paper is set.
void write_png(const std::string& path, std::span<const uint8_t> display, bool paper);

// P4, a lit pixel a 1 bit.
void write_pbm(const std::string& path, std::span<const uint8_t> display);

void write_bytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cpt::cptdraw
