// The line walk behind solid and patterned lines against a plain per-pixel
// Bresenham: thousands of random lines, slopes with ties among them, both
// orders of the ends, both modes, over a random background. The whole segment
// must match after every line, so a stray or missing write shows at once.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using raster::raster_ops;
using raster::RasterMode;

struct Line {
    int x1, y1, x2, y2;
};

// Lines of every length and octant; a third of them short, where the end of a
// walk's stride falls on every residue; some with slopes 1:2, 1:4, 1:1 and
// 1:major, whose decision value meets 0 (the tie that must not step); long
// shallow ones of any rise up to a quarter of their run.
Line random_line(std::mt19937& rng, int i) {
    std::uniform_int_distribution<int> rx(0, raster::kMaxX), ry(0, raster::kMaxY), near(-9, 9), m(1, 150);
    const int x1 = rx(rng), y1 = ry(rng);
    int dx = 0, dy = 0;
    switch (i % 6) {
    case 0: dx = near(rng), dy = near(rng); break;
    case 1: dx = 2 * m(rng), dy = dx / 2; break;
    case 2: dx = 4 * m(rng), dy = dx / 4; break;
    case 3: dx = m(rng), dy = i & 64 ? dx : 1; break;
    case 4:  // long and shallow, drawn a row at a time
        dx = std::uniform_int_distribution<int>(16, raster::kMaxX)(rng);
        dy = std::uniform_int_distribution<int>(1, dx / 4)(rng);
        break;
    default: return {x1, y1, rx(rng), ry(rng)};
    }
    if (i & 8) std::swap(dx, dy);
    if (i & 16) dx = -dx;
    if (i & 32) dy = -dy;
    return {std::clamp(x1 + dx, 0, int(raster::kMaxX)), std::clamp(y1 + dy, 0, int(raster::kMaxY)), x1, y1};
}

void expect_walks_match(bool patterned, uint32_t seed) {
    RandomCases cases(seed, 4000);
    std::mt19937& rng = cases.rng();
    std::uniform_int_distribution<int> byte(0, 255);
    DisplayBuffer actual, expected;
    for (size_t i = 0; i < raster::kDisplayBytes; ++i) actual.bytes()[i] = expected.bytes()[i] = uint8_t(byte(rng));
    while (cases.next()) {
        const int i = cases.number();
        const Line l = random_line(rng, i);
        const RasterMode mode = i & 1 ? RasterMode::Xor : RasterMode::Or;
        const bool reversed = i & 2;
        SCOPED_TRACE(testing::Message() << (patterned ? "pattern" : "solid") << " (" << l.x1 << "," << l.y1 << ")-("
                                        << l.x2 << "," << l.y2 << ") " << (reversed ? "reversed " : "")
                                        << (mode == RasterMode::Xor ? "xor" : "or"));
        const std::vector<Pixel> pixels = bresenham_pixels(l.x1, l.y1, l.x2, l.y2);
        for (size_t k = 0; k < pixels.size(); ++k) {
            if (patterned && k % 4 >= 2) continue;
            const auto [x, y] = pixels[k];
            uint8_t& b = expected.bytes()[size_t(y * raster::kRowBytes + x / 8)];
            const uint8_t mask = uint8_t(0x80 >> (x & 7));
            b = uint8_t(mode == RasterMode::Xor ? b ^ mask : b | mask);
        }
        const raster::RasterOps& ops = raster_ops(mode);
        const auto draw = patterned ? ops.pattern_line : ops.solid_line;
        if (reversed) draw(actual.memory(), uint16_t(l.x2), uint16_t(l.y2), uint16_t(l.x1), uint16_t(l.y1));
        else draw(actual.memory(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
        ASSERT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), actual.bytes().begin()));
    }
}

TEST(LineWalk, SolidLinesMatchThePerPixelBresenham) { expect_walks_match(false, 11); }

// Every short line and the first lines past them (up to 16 steps on either
// axis, given from either end), with the box around each at every bit of a
// byte, at the top-left corner of the display and at its bottom-right corner,
// where a row's word reaches past the last byte of the row. XOR over a random
// background and OR over a dark one; the whole segment is compared after each
// slope's lines.
TEST(LineWalk, ShortLinesOfEverySlopeAndPlaceMatchThePerPixelBresenham) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> byte(0, 255);
    DisplayBuffer actual, expected;
    for (int dy = -16; dy <= 16; ++dy)
        for (int dx = -16; dx <= 16; ++dx) {
            const RasterMode mode = (dx + dy) & 1 ? RasterMode::Xor : RasterMode::Or;
            for (size_t i = 0; i < raster::kDisplayBytes; ++i)
                actual.bytes()[i] = expected.bytes()[i] = mode == RasterMode::Xor ? uint8_t(byte(rng)) : 0;
            std::vector<std::pair<int, int>> corners{{0, 0},
                                                     {raster::kMaxX - std::abs(dx), raster::kMaxY - std::abs(dy)}};
            for (int b = 0; b < 8; ++b) corners.emplace_back(8 * (b + 3) + b, 20 * b + 300);
            for (const auto& [left, top] : corners) {
                const int x1 = dx < 0 ? left - dx : left, y1 = dy < 0 ? top - dy : top;
                for (const auto& [x, y] : bresenham_pixels(x1, y1, x1 + dx, y1 + dy)) {
                    uint8_t& e = expected.bytes()[size_t(y * raster::kRowBytes + x / 8)];
                    const uint8_t mask = uint8_t(0x80 >> (x & 7));
                    e = uint8_t(mode == RasterMode::Xor ? e ^ mask : e | mask);
                }
                raster_ops(mode).solid_line(actual.memory(), uint16_t(x1), uint16_t(y1), uint16_t(x1 + dx),
                                            uint16_t(y1 + dy));
            }
            ASSERT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), actual.bytes().begin()))
                << "lines of (" << dx << ", " << dy << ")";
        }
}
TEST(LineWalk, PatternedLinesMatchThePerPixelBresenham) { expect_walks_match(true, 12); }

}  // namespace
}  // namespace cpt::test
