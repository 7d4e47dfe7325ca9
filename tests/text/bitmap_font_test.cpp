// The BitmapFont's fixed glyphs and the cell conventions every glyph keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "cptdrv/text/bitmap_font.h"

namespace cpt::test {
namespace {

using text::glyph;

TEST(BitmapFont, FixedGlyphsByteForByte) {
    struct Case {
        uint8_t code;
        raster::GlyphRows rows;
    };
    const Case cases[] = {
        {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x30, {0x00, 0x7C, 0xC2, 0xA2, 0x92, 0x8A, 0x86, 0x7C}},
        {0x41, {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}},
        {0x67, {0x7C, 0x02, 0x7E, 0x82, 0x82, 0x7C, 0x00, 0x00}},
        {0x5F, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x7F, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyph(c.code), c.rows) << std::hex << int(c.code);
}

TEST(BitmapFont, CellConventions) {
    const std::set<int> descenders{0x2C, 0x3B, 0x5F, 0x67, 0x6A, 0x70, 0x71, 0x79};
    for (int k = 0x21; k <= 0x7F; ++k) {
        const raster::GlyphRows& g = glyph(uint8_t(k));
        SCOPED_TRACE(k);
        EXPECT_EQ(g[0] != 0, descenders.count(k) == 1) << "only the descenders use the bottom row";
        if (k != 0x5F && k != 0x7F) {
            for (uint8_t row : g) EXPECT_EQ(row & 1, 0) << "the right column is the gap";
        }
        const bool letter_or_digit = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
        if (letter_or_digit && descenders.count(k) == 0) {
            EXPECT_NE(g[1], 0) << "stands on row 1";
        }
        bool any = false;
        for (uint8_t row : g) any = any || row != 0;
        EXPECT_TRUE(any) << "every printable code has a shape";
    }
}

TEST(BitmapFont, GlyphsAreDistinct) {
    std::set<raster::GlyphRows> seen;
    for (int k = 0x20; k <= 0x7F; ++k) EXPECT_TRUE(seen.insert(glyph(uint8_t(k))).second) << std::hex << k;
}

}  // namespace
}  // namespace cpt::test
