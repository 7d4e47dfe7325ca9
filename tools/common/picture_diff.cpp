#include "picture_diff.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "cptdrv/picture/image_writers.h"
#include "picture.h"

namespace cpt::tools {

PictureDiff compare_pictures(std::span<const uint8_t> first, std::span<const uint8_t> second) {
    PictureDiff d;
    bool any = false;
    for (uint32_t i = 0; i < kPictureBytes; ++i) {
        const uint8_t a = first[i], b = second[i];
        const uint8_t differ = a ^ b;
        if (differ == 0) continue;
        d.only_first += uint32_t(std::popcount(uint8_t(a & ~b)));
        d.only_second += uint32_t(std::popcount(uint8_t(b & ~a)));
        const uint16_t y = uint16_t(i / picture::kPictureRowBytes);
        const uint16_t x = uint16_t(i % picture::kPictureRowBytes * 8);
        const uint16_t left = uint16_t(x + std::countl_zero(differ));
        const uint16_t right = uint16_t(x + 7 - std::countr_zero(differ));
        if (!any) {
            d.box = {left, y, right, y};
            any = true;
        }
        d.box.x0 = std::min(d.box.x0, left);
        d.box.x1 = std::max(d.box.x1, right);
        d.box.y1 = y;
    }
    return d;
}

std::string describe_box(const PictureDiff& d) {
    if (d.same()) return {};
    const PixelBox& b = d.box;
    return std::to_string(d.only_first + d.only_second) + " pixels differ within (" + std::to_string(b.x0) + "," +
           std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")";
}

void write_diff_png(std::ostream& out, std::span<const uint8_t> first, std::span<const uint8_t> second) {
    std::vector<uint8_t> rgb(size_t(picture::kPictureWidth) * picture::kPictureHeight * picture::kRgbBytes);
    for (uint32_t i = 0; i < picture::kPictureWidth * picture::kPictureHeight; ++i) {
        const uint8_t bit = uint8_t(0x80 >> (i % 8));
        const bool a = first[i / 8] & bit, b = second[i / 8] & bit;
        if (!a && !b) continue;
        const Rgb c = a && b ? kBothLit : a ? kOnlyFirst : kOnlySecond;
        uint8_t* px = &rgb[size_t(i) * picture::kRgbBytes];
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
    }
    picture::write_rgb_png(out, rgb);
}

}  // namespace cpt::tools
