#include <random>

#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using raster::raster_ops;
using raster::RasterMode;

void pattern(DisplayBuffer& d, int x1, int y1, int x2, int y2, RasterMode mode = RasterMode::Or) {
    raster_ops(mode).pattern_line(d.memory(), uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2));
}

Pixels pattern(int x1, int y1, int x2, int y2, RasterMode mode = RasterMode::Or) {
    DisplayBuffer d;
    pattern(d, x1, y1, x2, y2, mode);
    return lit_pixels(d.bytes());
}

TEST(PatternLine, TwoOnTwoOffFromTheLeftOrTopEnd) {
    const Pixels row{{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}};
    EXPECT_EQ(pattern(0, 0, 9, 0), row);
    EXPECT_EQ(pattern(9, 0, 0, 0), row);
    const Pixels column{{0, 0}, {0, 1}, {0, 4}, {0, 5}};
    EXPECT_EQ(pattern(0, 0, 0, 5), column);
    EXPECT_EQ(pattern(0, 5, 0, 0), column);
    EXPECT_EQ(pattern(3, 3, 3, 3), (Pixels{{3, 3}}));
    EXPECT_EQ(pattern(0, 0, 4, 2), (Pixels{{0, 0}, {1, 0}, {4, 2}}));
}

TEST(PatternLine, EveryCallStartsThePatternAnew) {
    DisplayBuffer d;
    pattern(d, 0, 0, 2, 0);
    pattern(d, 3, 0, 5, 0);
    EXPECT_EQ(picture(d.bytes(), 0, 0, 8, 1), rows({"##.##..."}));
}

TEST(PatternLine, EndsOffTheDisplayDrawNothing) {
    EXPECT_TRUE(pattern(0, 0, 720, 3).empty());
    EXPECT_TRUE(pattern(2, 0, 2, 728).empty());
}

// Random lines: the drawn pixels are positions 0, 1, 4, 5, ... of the
// Bresenham set counted from its left or top end, in either order of the ends,
// and XOR twice leaves the display as it was.
TEST(PatternLine, RandomLinesMatchTheReference) {
    RandomCases cases(77, 300);
    std::mt19937& rng = cases.rng();
    std::uniform_int_distribution<int> rx(0, raster::kMaxX), ry(0, raster::kMaxY);
    while (cases.next()) {
        const int i = cases.number();
        const int x1 = rx(rng), y1 = ry(rng);
        const int x2 = i % 3 == 0 ? x1 : rx(rng), y2 = i % 3 == 1 ? y1 : ry(rng);
        SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        const std::vector<Pixel> all = bresenham_pixels(x1, y1, x2, y2);
        Pixels expected;
        for (size_t k = 0; k < all.size(); ++k)
            if (k % 4 < 2) expected.insert(all[k]);
        ASSERT_EQ(pattern(x1, y1, x2, y2), expected);
        ASSERT_EQ(pattern(x2, y2, x1, y1), expected);
        DisplayBuffer d;
        d.bytes()[size_t(y1 * 90 + x1 / 8)] = 0x5A;
        const std::vector<uint8_t> before(d.bytes().begin(), d.bytes().end());
        pattern(d, x1, y1, x2, y2, RasterMode::Xor);
        pattern(d, x1, y1, x2, y2, RasterMode::Xor);
        ASSERT_TRUE(std::equal(before.begin(), before.end(), d.bytes().begin()));
    }
}

}  // namespace
}  // namespace cpt::test
