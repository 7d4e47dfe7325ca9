#include <string>

#include "cptdrv/geometry/map_point.h"
#include "geometry_fixture.h"

namespace cpt::test {
namespace {

// Dots at every (x, y) of xs × ys.
Pixels lattice(const std::vector<int>& xs, const std::vector<int>& ys) {
    Pixels p;
    for (int y : ys)
        for (int x : xs) p.insert({x, y});
    return p;
}

std::vector<int> steps(int first, int last, int step) {
    std::vector<int> v;
    for (int i = first; i <= last; i += step) v.push_back(i);
    return v;
}

struct GridCase {
    std::string name;
    std::vector<int> window;  // xmin, ymin, xmax, ymax
    int zoom;
    std::string entry;
    std::vector<int> args;
    Pixels expected;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridCases : public GeometryTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridCases, PlotsTheDotsAndOnlyThem) {
    const GridCase& c = GetParam();
    open(3);
    call("set_clip", c.window);
    call("set_zoom", {c.zoom});
    call("move_to", {-3, -4});
    call(c.entry, c.args);
    EXPECT_EQ(lit(), c.expected);
    EXPECT_EQ(cur(), std::pair(-3, -4));
}

const std::vector<int> kW100{0, 0, 99, 99};

INSTANTIATE_TEST_SUITE_P(
    Examples, GridCases,
    ::testing::Values(
        GridCase{"Spacing10", kW100, 1, "grid", {10}, lattice(steps(0, 90, 10), steps(0, 90, 10))},
        GridCase{"Spacing1EveryPixel", kW100, 1, "grid", {1}, lattice(steps(0, 99, 1), steps(0, 99, 1))},
        GridCase{"SpacingOfTheWindowOneDot", kW100, 1, "grid", {100}, {{0, 0}}},
        GridCase{"Offset5", kW100, 1, "grid_offset", {10, 5, 5}, lattice(steps(5, 95, 10), steps(5, 95, 10))},
        GridCase{"OffsetUnequal", kW100, 1, "grid_offset", {30, 7, 60}, lattice({7, 37, 67, 97}, {60, 90})},
        GridCase{"OffsetWiderThanWindow", kW100, 1, "grid_offset", {10, 100, 0}, {}},
        GridCase{"OffsetTallerThanWindow", kW100, 1, "grid_offset", {10, 0, 100}, {}},
        GridCase{"OneUnitWideWindowOneColumn", {50, 0, 50, 99}, 1, "grid", {10}, lattice({0}, steps(0, 90, 10))},
        GridCase{"InvertedWindow", {99, 0, 0, 99}, 1, "grid", {10}, {}},
        GridCase{"LargeSpacingUnsigned", kW100, 1, "grid", {0x8000}, {{0, 0}}},
        GridCase{"Zoom2Spacing10", {0, 0, 199, 199}, 2, "grid", {10}, lattice(steps(0, 95, 5), steps(0, 95, 5))},
        GridCase{
            "Zoom2Spacing5StepsTwoPixels", {0, 0, 199, 199}, 2, "grid", {5}, lattice(steps(0, 78, 2), steps(0, 78, 2))},
        GridCase{"Zoom2OffsetDivided", {0, 0, 199, 199}, 2, "grid_offset", {100, 51, 9}, lattice({25, 75}, {4, 54})},
        GridCase{"SpacingBelowZoomOneDot", {0, 0, 9, 9}, 3, "grid", {2}, {{0, 0}}},
        GridCase{"SpacingZeroNothing", kW100, 1, "grid", {0}, {}},
        GridCase{"NegativeOffsetNothing", kW100, 1, "grid_offset", {10, -5, 0}, {}}),
    [](const auto& info) { return info.param.name; });

class Grid : public GeometryTest {
protected:
    void SetUp() override {
        open(3);
        window(0, 0, 99, 99);
    }
};

// The grid is stepped on the screen: map_point puts logical 5, 10, 15 at
// 2, 5, 7, while the grid's dots at zoom 2 and spacing 5 lie at 0, 2, 4, 6.
TEST_F(Grid, Zoom2DoesNotFollowTheZoomMap) {
    call("set_zoom", {2});
    record();
    call("grid", {5});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::DotGrid, 0, 0, 2, 20, 20}}));
    EXPECT_EQ(geometry::map_point(driver(), 15, 0)->x, 7);
}

// 5 × 5 dots on one pixel complement it an odd number of times, 4 × 5 an even one.
TEST_F(Grid, StepZeroInXorComplementsByTheDotCount) {
    call("set_zoom", {3});
    call("set_xor_mode");
    window(0, 0, 9, 9);
    call("grid", {2});
    EXPECT_EQ(lit(), (Pixels{{0, 0}}));
    std::fill(display().begin(), display().end(), 0);
    window(0, 0, 7, 9);
    call("grid", {2});
    EXPECT_TRUE(lit().empty());
    call("set_or_mode");
    call("grid", {2});
    EXPECT_EQ(lit(), (Pixels{{0, 0}}));
}

TEST_F(Grid, XorGridTwiceRestoresTheDisplay) {
    call("fill_rect", {10, 10, 40, 40});
    const std::vector<uint8_t> before(display().begin(), display().end());
    call("set_xor_mode");
    call("grid_offset", {3, 1, 2});
    EXPECT_FALSE(pixel(13, 14));
    call("grid_offset", {3, 1, 2});
    EXPECT_EQ(std::vector<uint8_t>(display().begin(), display().end()), before);
}

// A grid whose mapped extent runs past the display edge is cut off there; no
// byte beyond the last row is written and no row wraps.
TEST_F(Grid, DotsThatWouldLeaveTheDisplayAreCutOff) {
    window(0, 0, 99, 99, 700, 700);
    call("grid", {10});
    EXPECT_EQ(lit(), lattice({700, 710}, {700, 710, 720}));
    for (size_t i = 728 * 90; i < display().size(); ++i) ASSERT_EQ(display()[i], 0) << i;
    std::fill(display().begin(), display().end(), 0);
    window(0, 0, 99, 99, -5, 0);
    call("grid", {10});
    EXPECT_TRUE(lit().empty());
}

TEST_F(Grid, ZoomZeroDrawsNothing) {
    call("set_zoom", {0});
    ASSERT_EQ(call("get_zoom").ax, 0);
    call("grid", {10});
    EXPECT_TRUE(lit().empty());
}

}  // namespace
}  // namespace cpt::test
