// Pixel by pixel comparison of two pictures of the display, its one-line
// summary and a picture of the difference.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace cpt::tools {

// Inclusive screen rectangle; meaningful only when something differs.
struct PixelBox {
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PictureDiff {
    uint32_t only_first = 0;   // lit in the first picture only
    uint32_t only_second = 0;  // lit in the second only
    PixelBox box;              // around every differing pixel
    bool same() const { return only_first == 0 && only_second == 0; }
};

// Both: at least the 728 rows of 90 bytes.
PictureDiff compare_pictures(std::span<const uint8_t> first, std::span<const uint8_t> second);

// "N pixels differ within (x0,y0)-(x1,y1)" and nothing for the same pictures.
std::string describe_box(const PictureDiff& d);

// An RGB PNG: black where neither picture is lit, kBothLit where both are,
// kOnlyFirst and kOnlySecond where one is.
struct Rgb {
    uint8_t r, g, b;
};
inline constexpr Rgb kBothLit{160, 160, 160};
inline constexpr Rgb kOnlyFirst{255, 140, 0};   // orange
inline constexpr Rgb kOnlySecond{0, 150, 255};  // blue
void write_diff_png(std::ostream& out, std::span<const uint8_t> first, std::span<const uint8_t> second);

}  // namespace cpt::tools
