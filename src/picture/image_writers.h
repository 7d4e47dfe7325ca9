// Writers for what the display shows: PNG and binary PBM pictures of the
// 720 x 728 pixels, and raw byte dumps, into a stream (an OutputFiles entry).
// A stream that fails is reported where the stream is completed.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "cptdrv/raster/display_memory.h"

namespace cpt::picture {

inline constexpr uint32_t kPictureWidth = raster::kMaxX + 1;
inline constexpr uint32_t kPictureHeight = raster::kRows;
inline constexpr uint32_t kPictureRowBytes = raster::kRowBytes;

// display: at least the 728 rows of 90 bytes of DisplayMemory. Lit pixels are
// white on black, or black on white when paper is set. Throws
// std::runtime_error when libpng fails.
void write_png(std::ostream& out, std::span<const uint8_t> display, bool paper);

inline constexpr uint32_t kRgbBytes = 3;
// rgb: the 720 x 728 pixels row by row, kRgbBytes each (red, green, blue).
void write_rgb_png(std::ostream& out, std::span<const uint8_t> rgb);

// P4, a lit pixel a 1 bit.
void write_pbm(std::ostream& out, std::span<const uint8_t> display);

void write_bytes(std::ostream& out, std::span<const uint8_t> bytes);

}  // namespace cpt::picture
