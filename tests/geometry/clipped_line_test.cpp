#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geometry_fixture.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

class ClippedLine : public GeometryTest {
protected:
    void SetUp() override {
        open(2);
        window(0, 0, 99, 99);
    }
};

struct LineCase {
    std::string name;
    std::string entry;
    std::vector<int> args;
    int zoom;
    std::vector<PrimCall> expected;  // what reaches the raster primitives
};

const std::vector<LineCase> kLineCases = {
    {"VerticalClippedAtTopDrawnDownwards", "line", {5, 50, 5, -20}, 1, {{Prim::Solid, 5, 0, 5, 50}}},
    {"VerticalUpwardsReordered", "line", {5, 50, 5, 10}, 1, {{Prim::Solid, 5, 10, 5, 50}}},
    {"HorizontalClippedLeftDrawnRightwards", "line", {80, 7, -30, 7}, 1, {{Prim::Solid, 0, 7, 80, 7}}},
    {"HorizontalLeftwardsReordered", "line", {80, 7, 20, 7}, 1, {{Prim::Solid, 20, 7, 80, 7}}},
    {"StartOutsideTruncatesTowardsZero", "line", {-10, 5, 10, 0}, 1, {{Prim::Solid, 0, 3, 10, 0}}},
    {"EndOutsideExchangesSlots", "line", {10, 0, -10, 5}, 1, {{Prim::Solid, 0, 3, 10, 0}}},
    {"BothOutsideForwards", "line", {-26, 85, 156, 145}, 1, {{Prim::Solid, 18, 99, 0, 93}}},
    {"BothOutsideBackwards", "line", {156, 145, -26, 85}, 1, {{Prim::Solid, 0, 93, 17, 99}}},
    {"RejectedAfterTwoClips", "line", {-3, -48, 1, 145}, 1, {}},
    {"SameLineBackwardsSurvives", "line", {1, 145, -3, -48}, 1, {{Prim::Solid, 0, 66, 1, 99}}},
    {"WhollyBeyondOneSide", "line", {120, 10, 150, 60}, 1, {}},
    {"Zoom2HorizontalOnScreenReordered", "line", {13, 10, 10, 11}, 2, {{Prim::Solid, 5, 5, 6, 5}}},
    {"Zoom2SinglePixel", "line", {10, 10, 11, 11}, 2, {{Prim::Pixel, 5, 5}}},
    {"StyledNotReordered", "styled_line", {80, 7, 20, 7}, 1, {{Prim::Pattern, 80, 7, 20, 7}}},
    {"StyledVerticalThroughLoop", "styled_line", {5, 50, 5, -20}, 1, {{Prim::Pattern, 5, 0, 5, 50}}},
    {"StyledVerticalUpwardsKept", "styled_line", {5, 50, 5, 10}, 1, {{Prim::Pattern, 5, 50, 5, 10}}},
    {"StyledEndOutsideExchangesSlots", "styled_line", {10, 0, -10, 5}, 1, {{Prim::Pattern, 0, 3, 10, 0}}},
    {"StyledBothOutsideForwards", "styled_line", {-26, 85, 156, 145}, 1, {{Prim::Pattern, 18, 99, 0, 93}}},
    {"StyledBothOutsideBackwards", "styled_line", {156, 145, -26, 85}, 1, {{Prim::Pattern, 0, 93, 17, 99}}},
    {"StyledRejected", "styled_line", {-3, -48, 1, 145}, 1, {}},
    {"StyledZeroLengthInside", "styled_line", {4, 4, 4, 4}, 1, {{Prim::Pixel, 4, 4}}},
    {"StyledZeroLengthOutside", "styled_line", {-4, 4, -4, 4}, 1, {}},
    {"Zoom2StyledSinglePixel", "styled_line", {10, 10, 11, 11}, 2, {{Prim::Pixel, 5, 5}}},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineCases : public ClippedLine, public ::testing::WithParamInterface<LineCase> {};

// Each case: the primitive calls, the pixels lit (exactly those of the
// primitive, nothing else) and the current position at the unclipped end.
TEST_P(LineCases, ReachesRasterizerAndLightsItsPixelsOnly) {
    const LineCase& c = GetParam();
    call("set_zoom", {c.zoom});
    record();
    call(c.entry, c.args);
    EXPECT_EQ(log(), c.expected);
    Pixels expected;
    for (const PrimCall& p : c.expected) {
        if (p.prim == Prim::Pixel) expected.insert({p.x1, p.y1});
        const auto& ops = raster::raster_ops(raster::RasterMode::Or);
        if (p.prim == Prim::Solid) expected.merge(drawn_by(ops.solid_line, p.x1, p.y1, p.x2, p.y2));
        if (p.prim == Prim::Pattern) expected.merge(drawn_by(ops.pattern_line, p.x1, p.y1, p.x2, p.y2));
    }
    EXPECT_EQ(lit(), expected);
    EXPECT_EQ(cur(), std::pair(c.args[2], c.args[3]));
}

INSTANTIATE_TEST_SUITE_P(Examples, LineCases, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(ClippedLine, ClippedStartLightsTheExpectedPixels) {
    call("line", {-10, 5, 10, 0});
    EXPECT_EQ(lit(), (Pixels{{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 0}, {10, 0}}));
}

TEST_F(ClippedLine, RelativeEntriesStartAtTheCurrentPosition) {
    call("move_to", {20, 30});
    record();
    call("line_rel", {10, 0});
    call("styled_line_rel", {0, 5});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 20, 30, 30, 30}, {Prim::Pattern, 30, 30, 30, 35}}));
    EXPECT_EQ(cur(), std::pair(30, 35));
}

TEST_F(ClippedLine, ZeroLengthLinePlotsOneDotInsideAndNothingOutside) {
    call("move_to", {40, 41});
    record();
    call("line_rel", {0, 0});
    call("move_to", {40, 100});
    call("line_rel", {0, 0});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Pixel, 40, 41}}));
    EXPECT_EQ(cur(), std::pair(40, 100));
}

TEST_F(ClippedLine, OriginAndWindowCornerShiftTheScreenLine) {
    window(-50, 20, 49, 119, 300, 400);
    record();
    call("line", {-50, 20, 49, 20});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 300, 400, 399, 400}}));
}

TEST_F(ClippedLine, XorDrawingTwiceRestoresTheDisplay) {
    call("fill_rect", {30, 30, 70, 70});
    const std::vector<uint8_t> before(display().begin(), display().end());
    call("set_xor_mode");
    const std::vector<std::vector<int>> lines = {{-26, 85, 156, 145}, {5, 50, 5, -20}, {80, 7, -30, 7},
                                                 {0, 0, 99, 99},      {3, 90, 97, 2},  {10, 10, 10, 10}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& l : lines) {
            call("line", l);
            call("styled_line", l);
        }
    EXPECT_EQ(std::vector<uint8_t>(display().begin(), display().end()), before);
    call("set_xor_mode");
    call("line", {0, 50, 99, 50});
    EXPECT_FALSE(pixel(50, 50)) << "XOR over the filled block darkens it";
    EXPECT_TRUE(pixel(20, 50));
}

TEST_F(ClippedLine, InvertedWindowDrawsNothingButMovesThePosition) {
    window(99, 0, 0, 99);
    call("line", {10, 10, 50, 10});
    call("line", {10, 10, 10, 50});
    call("styled_line", {10, 10, 50, 60});
    window(0, 99, 99, 0);
    call("line", {10, 10, 10, 50});
    call("line", {10, 10, 50, 60});
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur(), std::pair(50, 60));
}

// Ends 65535 apart overflow 16-bit differences; the line is still clipped
// where it really crosses the window: at x 0 y is 50 + 10 * 32768 / 65535 = 55,
// then at x 99 y is 60 - 5 * 32668 / 32767 = 56 after truncation.
TEST_F(ClippedLine, EndsBeyondTheSixteenBitSpanClipOnTheTrueLine) {
    record();
    call("line", {-32768, 50, 32767, 60});
    call("styled_line", {32767, -32668, -32668, 32767});
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[0], (PrimCall{Prim::Solid, 99, 56, 0, 55}));
    const PrimCall& diagonal = log()[1];
    EXPECT_EQ(diagonal.prim, Prim::Pattern);
    EXPECT_NEAR(diagonal.x1 + diagonal.y1, 99, 1);
    EXPECT_NEAR(diagonal.x2 + diagonal.y2, 99, 1);
}

TEST_F(ClippedLine, EndMappedOffTheDisplayDropsTheLine) {
    window(0, 0, 999, 999);
    call("line", {0, 0, 999, 999});
    call("line", {0, 800, 10, 800});
    call("styled_line", {700, 0, 750, 20});
    call("set_origin", {-5, 0});
    call("line", {0, 10, 50, 10});
    EXPECT_TRUE(lit().empty());
    call("line", {5, 10, 50, 10});
    EXPECT_EQ(lit().size(), 46u);
}

// A window whose last column or row maps onto the display's last one draws
// lines there; mapped one pixel further, a line reaching that column or row
// is dropped while the rest of the window still draws, in OR and XOR mode.
TEST_F(ClippedLine, WindowMappedToTheDisplaysEdge) {
    struct Case {
        int ox, oy;
        std::vector<int> line;
        size_t lit;
    };
    const std::vector<Case> cases{{620, 0, {98, 5, 99, 5}, 2}, {621, 0, {98, 5, 99, 6}, 0}, {621, 0, {0, 5, 1, 4}, 2},
                                  {0, 628, {5, 98, 5, 99}, 2}, {0, 629, {6, 98, 5, 99}, 0}, {0, 629, {5, 0, 4, 1}, 2}};
    for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
        call(mode);
        for (const Case& c : cases) {
            std::fill(display().begin(), display().end(), 0);
            window(0, 0, 99, 99, c.ox, c.oy);
            call("line", c.line);
            EXPECT_EQ(lit().size(), c.lit) << mode << " origin (" << c.ox << ", " << c.oy << ") line " << c.line[0]
                                           << " " << c.line[1] << " " << c.line[2] << " " << c.line[3];
        }
    }
}

// Short lines wholly inside random windows at zoom 1, some mapped partly off
// the display or wrapping past 2^16: each reaches the rasterizer as its ends
// mapped by one add an axis, a point as one dot, a horizontal or vertical line
// from its left or top end, and nothing when an end lands off the display.
TEST_F(ClippedLine, WholeLinesReachTheRasterizerMappedAndInOrder) {
    RandomCases cases(2311, 3000);
    std::mt19937& rng = cases.rng();
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    record();
    while (cases.next()) {
        const int xmin = pick(-32768, 32000), ymin = pick(-32768, 32000);
        const int xmax = xmin + pick(0, 700), ymax = ymin + pick(0, 700);
        const int ox = cases.number() % 4 == 0 ? pick(-32768, 32767) : pick(-100, 300);
        const int oy = cases.number() % 4 == 1 ? pick(-32768, 32767) : pick(-100, 300);
        window(xmin, ymin, xmax, ymax, ox, oy);
        const int x1 = pick(xmin, xmax), y1 = pick(ymin, ymax);
        const int x2 = std::clamp(x1 + pick(-3, 3) * pick(0, 5), xmin, xmax);
        const int y2 = std::clamp(y1 + pick(-3, 3) * pick(0, 5), ymin, ymax);
        log().clear();
        call("line", {x1, y1, x2, y2});
        uint16_t sx1 = uint16_t(x1 - xmin + ox), sy1 = uint16_t(y1 - ymin + oy);
        uint16_t sx2 = uint16_t(x2 - xmin + ox), sy2 = uint16_t(y2 - ymin + oy);
        std::vector<PrimCall> expected;
        if (raster::on_display(sx1, sy1) && raster::on_display(sx2, sy2)) {
            if ((sx1 == sx2 && sy1 > sy2) || (sy1 == sy2 && sx1 > sx2)) {
                std::swap(sx1, sx2);
                std::swap(sy1, sy2);
            }
            if (sx1 == sx2 && sy1 == sy2) expected.push_back({Prim::Pixel, sx1, sy1});
            else expected.push_back({Prim::Solid, sx1, sy1, sx2, sy2});
        }
        ASSERT_EQ(log(), expected) << "line " << x1 << " " << y1 << " " << x2 << " " << y2 << " in (" << xmin << ", "
                                   << ymin << ")-(" << xmax << ", " << ymax << ") at (" << ox << ", " << oy << ")";
        ASSERT_EQ(cur(), std::pair(x2, y2));
    }
}

// Random lines with extreme coordinates against a window mapped to a square
// in mid-screen: nothing may appear outside that square.
TEST_F(ClippedLine, RandomLinesStayInsideTheMappedWindow) {
    window(-40, 1000, 59, 1099, 300, 200);
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> any(-32768, 32767), near(-200, 1300);
    for (int i = 0; i < 3000; ++i) {
        auto coord = [&] { return (i % 3 == 0) ? any(rng) : near(rng); };
        const std::vector<int> l{coord(), coord(), coord(), coord()};
        call(i % 2 ? "line" : "styled_line", l);
        ASSERT_EQ(cur(), std::pair(int(int16_t(l[2])), int(int16_t(l[3]))));
    }
    const Pixels p = lit();
    EXPECT_FALSE(p.empty());
    for (auto [x, y] : p) {
        ASSERT_GE(x, 300);
        ASSERT_LE(x, 399);
        ASSERT_GE(y, 200);
        ASSERT_LE(y, 299);
    }
}

}  // namespace
}  // namespace cpt::test
