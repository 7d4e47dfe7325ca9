// The thick arc's arithmetic: arc_sqrt, arc_scale and circle_x.
#include <gtest/gtest.h>

#include <cstdint>

#include "cptdrv/shapes/arc_sqrt.h"

namespace cpt::test {
namespace {

using shapes::ArcSide;

TEST(ArcSqrt, WorkedExamplesAndFirstGuessBoundaries) {
    const std::pair<uint32_t, uint16_t> cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {5, 2},
        {6, 3},
        {11, 3},
        {12, 4},
        {100, 10},
        {110, 11},
        // Around each first guess: 8 from 64, 32 from 1024, 128 from 16384,
        // 2 again from 32768 (negative as a word), 32768 from 65536.
        {63, 8},
        {64, 8},
        {1023, 32},
        {1024, 32},
        {16383, 128},
        {16384, 128},
        {32767, 181},
        {32768, 181},
        {65535, 256},
        {65536, 256},
        {shapes::kArcSqrtLimit - 1, 32767},
    };
    for (const auto& [n, root] : cases) EXPECT_EQ(shapes::arc_sqrt(n), root) << n;
}

// Below the limit the result is the y >= 1 with y(y - 1) <= n < y(y + 1).
TEST(ArcSqrt, RoundsToTheNearestThroughoutItsRange) {
    const auto holds = [](uint32_t n) {
        const uint64_t y = shapes::arc_sqrt(n);
        return y >= 1 && y * (y - 1) <= n && n < y * (y + 1);
    };
    for (uint32_t n = 0; n < (1u << 18); ++n) ASSERT_TRUE(holds(n)) << n;
    for (uint64_t n = 1u << 18; n < shapes::kArcSqrtLimit; n += 7919) ASSERT_TRUE(holds(uint32_t(n))) << n;
    // Beyond it the loop still ends and gives at least 1.
    for (uint32_t n : {shapes::kArcSqrtLimit, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_GE(shapes::arc_sqrt(n), 1) << n;
}

TEST(ArcScale, RoundsHalvesAwayFromZero) {
    struct Case {
        int16_t a, rho;
        uint16_t len;
        int16_t expected;
    };
    const Case cases[] = {
        {3, 10, 4, 8}, {-3, 10, 4, -8},  // 7.5
        {1, 3, 2, 2},  {-1, 3, 2, -2},   // 1.5
        {2, 7, 3, 5},  {-2, 7, 3, -5},   // 4.67
        {1, 4, 3, 1},  {-1, 4, 3, -1},   // 1.33
        {0, 50, 1, 0}, {10, 50, 10, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapes::arc_scale(c.a, c.rho, c.len), c.expected) << c.a << "*" << c.rho << "/" << c.len;
}

TEST(CircleX, FromTheCircleAtTheRowNegatedOnTheLeft) {
    EXPECT_EQ(shapes::circle_x(0, 5, ArcSide::Right), 5);
    EXPECT_EQ(shapes::circle_x(4, 5, ArcSide::Right), 3);
    EXPECT_EQ(shapes::circle_x(-3, 5, ArcSide::Left), -4);
    // The topmost and bottommost rows: arc_sqrt(0) = 1.
    EXPECT_EQ(shapes::circle_x(5, 5, ArcSide::Right), 1);
    EXPECT_EQ(shapes::circle_x(-5, 5, ArcSide::Left), -1);
    EXPECT_EQ(shapes::circle_x(0, 32767, ArcSide::Right), 32767);
}

}  // namespace
}  // namespace cpt::test
