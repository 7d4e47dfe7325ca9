#include <random>

#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using raster::raster_ops;
using raster::RasterMode;

Pixels solid(int x1, int y1, int x2, int y2, RasterMode mode = RasterMode::Or) {
    DisplayBuffer d;
    raster_ops(mode).solid_line(d.memory(), uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2));
    return lit_pixels(d.bytes());
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    Pixels pixels;
};

TEST(SolidLine, DrawsTheWorkedExamples) {
    const LineCase cases[] = {
        {"single point", 10, 10, 10, 10, {{10, 10}}},
        {"shallow down", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"shallow given from the right", 4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"shallow up", 0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
        {"diagonal across a byte", 7, 0, 9, 2, {{7, 0}, {8, 1}, {9, 2}}},
        {"diagonal from below", 9, 2, 7, 0, {{7, 0}, {8, 1}, {9, 2}}},
        {"diagonal leftwards", 8, 0, 6, 2, {{8, 0}, {7, 1}, {6, 2}}},
        {"vertical", 3, 5, 3, 8, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
        {"horizontal in one byte", 3, 0, 5, 0, {{3, 0}, {4, 0}, {5, 0}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(solid(c.x1, c.y1, c.x2, c.y2), c.pixels);
    }
}

struct SpanCase {
    int x1, x2;
    std::vector<std::pair<size_t, uint8_t>> bytes;  // row 0 byte, value
};

// Horizontal lines go as masked end bytes and whole bytes between.
TEST(SolidLine, HorizontalLinesCombineSpanBytes) {
    const SpanCase cases[] = {
        {3, 5, {{0, 0x1C}}},
        {6, 9, {{0, 0x03}, {1, 0xC0}}},
        {0, 7, {{0, 0xFF}}},
        {8, 8, {{1, 0x80}}},
        {5, 26, {{0, 0x07}, {1, 0xFF}, {2, 0xFF}, {3, 0xE0}}},
        {16, 31, {{2, 0xFF}, {3, 0xFF}}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ".." << c.x2);
        DisplayBuffer d;
        raster_ops(RasterMode::Or).solid_line(d.memory(), uint16_t(c.x1), 0, uint16_t(c.x2), 0);
        std::vector<uint8_t> expected(raster::kDisplayBytes, 0);
        for (auto [at, v] : c.bytes) expected[at] = v;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.bytes().begin()));
    }
}

TEST(SolidLine, FullRowIsNinetyFullBytes) {
    DisplayBuffer d;
    raster_ops(RasterMode::Or).solid_line(d.memory(), 0, 5, raster::kMaxX, 5);
    for (size_t i = 0; i < raster::kDisplayBytes; ++i)
        ASSERT_EQ(d.bytes()[i], i >= 450 && i < 540 ? 0xFF : 0x00) << "byte " << i;
}

// Axis lines given the other way round draw the same pixels.
TEST(SolidLine, ReversedAxisLinesDrawTheSamePixels) {
    EXPECT_EQ(solid(9, 3, 2, 3), solid(2, 3, 9, 3));
    EXPECT_EQ(solid(4, 700, 4, 20), solid(4, 20, 4, 700));
}

TEST(SolidLine, EndsOffTheDisplayDrawNothing) {
    EXPECT_TRUE(solid(0, 0, 720, 0).empty());
    EXPECT_TRUE(solid(5, 0, 5, 728).empty());
    EXPECT_TRUE(solid(0, 0, 800, 900).empty());
    EXPECT_TRUE(solid(0xFFFF, 3, 4, 3).empty());
}

TEST(SolidLine, XorOverLitPixelsDarkensThenRelights) {
    DisplayBuffer d;
    d.fill(0xFF);
    const raster::RasterOps& x = raster_ops(RasterMode::Xor);
    x.solid_line(d.memory(), 0, 0, 4, 2);
    for (auto [px, py] : Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}) EXPECT_FALSE(lit(d.bytes(), px, py));
    EXPECT_EQ(lit_pixels(d.bytes(), 0, 2).size(), 3u * 720 - 5);
    x.solid_line(d.memory(), 0, 0, 4, 2);
    EXPECT_TRUE(std::all_of(d.bytes().begin(), d.bytes().end(), [](uint8_t b) { return b == 0xFF; }));
}

// Random lines of every kind: the pixels are the Bresenham set from the left or
// top end, whichever end is given first; each is drawn exactly once (XOR on a
// dark display lights the same set as OR); nothing else in the segment changes.
TEST(SolidLine, RandomLinesMatchTheReference) {
    RandomCases cases(2024, 600);
    std::mt19937& rng = cases.rng();
    std::uniform_int_distribution<int> rx(0, raster::kMaxX), ry(0, raster::kMaxY), near(-12, 12);
    while (cases.next()) {
        const int i = cases.number();
        int x1 = rx(rng), y1 = ry(rng), x2, y2;
        switch (i % 5) {
        case 0: x2 = x1, y2 = ry(rng); break;  // vertical
        case 1: y2 = y1, x2 = rx(rng); break;  // horizontal
        case 2: x2 = std::clamp(x1 + near(rng), 0, 719), y2 = std::clamp(y1 + near(rng), 0, 727); break;
        case 3: {
            const int k = std::min({x1, y1, 719 - x1, 727 - y1, 40});
            x2 = x1 + (i & 8 ? k : -k);
            y2 = y1 + (i & 16 ? k : -k);
            break;
        }
        default: x2 = rx(rng), y2 = ry(rng);
        }
        if (y1 == y2 && x1 > x2) std::swap(x1, x2);
        if (x1 == x2 && y1 > y2) std::swap(y1, y2);
        SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        const std::vector<Pixel> ref = bresenham_pixels(x1, y1, x2, y2);
        const Pixels expected(ref.begin(), ref.end());
        ASSERT_EQ(solid(x1, y1, x2, y2), expected);
        ASSERT_EQ(solid(x1, y1, x2, y2, RasterMode::Xor), expected);
        if (x1 != x2 && y1 != y2) {
            ASSERT_EQ(solid(x2, y2, x1, y1), expected);
        }
    }
}

// row_spans against solid_line's horizontal line for each row, in both modes
// over a patterned display: spans of every length and bit position (empty
// ones, ones reaching past the right edge) on runs of rows that may reach
// past the last one.
TEST(RowSpans, EachRowAsItsHorizontalSolidLine) {
    RandomCases cases(77, 400);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> pattern(raster::kDisplayBytes);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 37 + i / 91);
    while (cases.next()) {
        const int n = cases.number();
        const uint16_t first_row = uint16_t(n % 10 == 0 ? pick(700, 800) : pick(0, 727));
        std::vector<raster::Span> spans(size_t(pick(0, 60)));
        for (raster::Span& s : spans) {
            const int x1 = pick(0, 730);
            const int len = pick(0, 3) == 0 ? pick(-3, 2) : pick(0, 3) == 0 ? pick(50, 800) : pick(0, 70);
            s = {uint16_t(x1), uint16_t(std::max(0, x1 + len))};
        }
        for (const RasterMode mode : {RasterMode::Or, RasterMode::Xor}) {
            DisplayBuffer got, want;
            std::copy(pattern.begin(), pattern.end(), got.bytes().begin());
            std::copy(pattern.begin(), pattern.end(), want.bytes().begin());
            raster_ops(mode).row_spans(got.memory(), first_row, spans.data(), uint16_t(spans.size()));
            for (size_t i = 0; i < spans.size(); ++i) {
                const raster::Span s = spans[i];
                if (s.x1 <= s.x2)
                    raster_ops(mode).solid_line(want.memory(), s.x1, uint16_t(first_row + i), s.x2,
                                                uint16_t(first_row + i));
            }
            ASSERT_TRUE(std::equal(got.bytes().begin(), got.bytes().end(), want.bytes().begin()))
                << n << " from row " << first_row;
        }
    }
}

}  // namespace
}  // namespace cpt::test
