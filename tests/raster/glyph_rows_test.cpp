// The glyph writer against a pixel-by-pixel model of it: random runs of codes
// (control codes and overbars among them) at random columns, near the right
// edge, past it and wrapping past column 65535, in both modes on a random display.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using raster::GlyphRows;
using raster::RasterMode;

constexpr int kGlyphs = 0x80 - raster::kFirstGlyphCode;

// Each cell on its own, each lit font pixel combined into the display by itself.
void model(std::vector<uint8_t>& display, RasterMode mode, const std::vector<GlyphRows>& font,
           const std::vector<uint8_t>& codes, uint16_t sx, uint16_t sy) {
    if (sy > raster::kMaxY || sy < raster::kGlyphRows - 1) return;
    auto put = [&](int x, int y) {
        uint8_t& b = display[size_t(y * raster::kRowBytes + x / 8)];
        const uint8_t bit = uint8_t(0x80 >> (x % 8));
        b = mode == RasterMode::Or ? uint8_t(b | bit) : uint8_t(b ^ bit);
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        const int x = uint16_t(sx + 8 * i);
        const int k = codes[i] & raster::kGlyphCodeMask;
        if (k < raster::kFirstGlyphCode || x > raster::kMaxX + 1 - 8) continue;
        for (int r = 0; r < raster::kGlyphRows; ++r)
            for (int j = 0; j < 8; ++j)
                if (font[size_t(k - raster::kFirstGlyphCode)][size_t(r)] & (0x80 >> j)) put(x + j, sy - r);
        if ((codes[i] & raster::kOverbarBit) && sy >= 9)
            for (int j = 0; j < 8; ++j) put(x + j, sy - 9);
    }
}

TEST(GlyphWriter, RunsAsEachCellAPixelAtATime) {
    RandomCases cases(20261221, 3000);
    std::mt19937& rng = cases.rng();
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<GlyphRows> font(kGlyphs);
    for (GlyphRows& g : font)
        for (uint8_t& row : g) row = uint8_t(pick(0, 255));

    // One random display, drawn on by both sides case after case.
    DisplayBuffer d;
    std::vector<uint8_t> expected(raster::kDisplayBytes);
    for (uint8_t& b : expected) b = uint8_t(pick(0, 255));
    std::copy(expected.begin(), expected.end(), d.bytes().begin());
    while (cases.next()) {
        const int n = cases.number();
        const RasterMode mode = n % 2 ? RasterMode::Xor : RasterMode::Or;
        const int kind = pick(0, 5);
        const uint16_t sx = uint16_t(kind == 0   ? pick(690, 719)
                                     : kind == 1 ? pick(65000, 65535)
                                     : kind == 2 ? pick(720, 64999)
                                                 : pick(0, 719));
        const uint16_t sy = uint16_t(pick(0, 5) == 0 ? pick(0, 12) : pick(0, 6) == 0 ? pick(720, 740) : pick(0, 727));
        std::vector<uint8_t> codes(size_t(kind == 1 ? pick(0, 120) : pick(0, 95)));
        for (uint8_t& c : codes) c = uint8_t(pick(0, 255));

        raster::raster_ops(mode).draw_glyphs(d.memory(), font.data(), codes.data(), uint16_t(codes.size()), sx, sy);
        model(expected, mode, font, codes, sx, sy);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), d.bytes().begin()))
            << "case " << n << ": sx " << sx << ", sy " << sy << ", " << codes.size() << " cells, "
            << (mode == RasterMode::Or ? "OR" : "XOR");
    }
}

}  // namespace
}  // namespace cpt::test
