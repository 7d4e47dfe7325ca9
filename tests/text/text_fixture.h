// DriverTest with an opened display and what the text tests share: strings
// placed in host memory in both forms, and the pixels a run of glyphs should
// light, worked out pixel by pixel from the font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cptdrv/text/bitmap_font.h"
#include "driver_fixture.h"
#include "raster/raster_test_support.h"

namespace cpt::test {

class TextTest : public DriverTest {
protected:
    void SetUp() override { open(8); }

    platform::FarPtr cstr(std::string_view s) {
        std::vector<uint8_t> b(s.begin(), s.end());
        b.push_back(0);
        return host.place(b);
    }
    platform::FarPtr pstr(std::string_view s) {
        std::vector<uint8_t> b{uint8_t(s.size())};
        b.insert(b.end(), s.begin(), s.end());
        return host.place(b);
    }
    // A far pointer as the two words the host pushes, segment first.
    static std::vector<int> ptr(platform::FarPtr p) { return {p.segment, p.offset}; }
    static std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    Pixels lit() { return lit_pixels(display()); }
    std::pair<int, int> cur() { return {driver().state.cur_x, driver().state.cur_y}; }

    // Glyph cells of s from screen (sx, sy), 8 columns apart; codes below 20h
    // (after the overbar bit) light nothing.
    static Pixels glyph_pixels(std::string_view s, int sx, int sy) {
        Pixels p;
        for (size_t i = 0; i < s.size(); ++i) {
            const uint8_t c = uint8_t(s[i]), k = c & text::kCodeMask;
            const int x0 = sx + 8 * int(i);
            if (k < text::kFirstGlyph) continue;
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    if (text::glyph(k)[size_t(row)] & (0x80 >> col)) p.insert({x0 + col, sy - row});
            if (c & text::kOverbarBit)
                for (int col = 0; col < 8; ++col) p.insert({x0 + col, sy - 9});
        }
        return p;
    }
};

}  // namespace cpt::test
