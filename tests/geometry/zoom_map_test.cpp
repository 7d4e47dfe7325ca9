#include <optional>

#include "cptdrv/geometry/map_point.h"
#include "geometry_fixture.h"

namespace cpt::test {
namespace {

class ZoomMapTest : public GeometryTest {
protected:
    uint16_t entry(uint32_t i) { return pc.memory().read16({uint16_t(2 * i), driver().state.zoom_map.segment}); }
    void poke(uint32_t i, uint16_t v) { pc.memory().write16({uint16_t(2 * i), driver().state.zoom_map.segment}, v); }
    uint16_t zoom() { return call("get_zoom").ax; }
};

struct Rebuild {
    uint16_t divisor;
    uint32_t count, entries;
};

class ZoomMapRebuild : public ZoomMapTest, public ::testing::WithParamInterface<Rebuild> {};

// Entries 0 .. count * z - 1 hold i div z; the next one keeps what it held.
TEST_P(ZoomMapRebuild, BuildsCountTimesDivisorEntries) {
    const Rebuild r = GetParam();
    open(0);
    poke(r.entries, 0xBEEF);
    call("set_zoom", {r.divisor});
    ASSERT_EQ(zoom(), r.divisor);
    for (uint32_t i = 0; i < r.entries; ++i) ASSERT_EQ(entry(i), i / r.divisor) << "entry " << i;
    EXPECT_EQ(entry(r.entries - 1), r.count - 1);
    EXPECT_EQ(entry(r.entries), 0xBEEF);
}

INSTANTIATE_TEST_SUITE_P(Divisors, ZoomMapRebuild,
                         ::testing::Values(Rebuild{2, 728, 1456}, Rebuild{8, 728, 5824}, Rebuild{45, 728, 32760},
                                           Rebuild{46, 712, 32752}, Rebuild{91, 360, 32760}, Rebuild{100, 327, 32700}),
                         [](const auto& info) { return "Divisor" + std::to_string(info.param.divisor); });

// A rebuild overwrites entry 0; a marker left there shows whether one happened.
TEST_F(ZoomMapTest, RebuildsOnlyForANewDivisor) {
    open(4);
    call("set_zoom", {2});
    poke(0, 0xBEEF);
    call("set_zoom", {1});
    EXPECT_EQ(zoom(), 1);
    call("set_zoom", {2});
    EXPECT_EQ(zoom(), 2);
    EXPECT_EQ(entry(0), 0xBEEF) << "switching back to the built divisor rebuilds nothing";
    call("set_zoom", {3});
    EXPECT_EQ(entry(0), 0);
    poke(0, 0xBEEF);
    call("save_state");
    call("restore_state");
    EXPECT_EQ(entry(0), 0xBEEF) << "restore_state writes zoom without a rebuild";
    call("set_zoom", {2});
    EXPECT_EQ(entry(0), 0);
}

// max_zoom 2 gives a block of 183 paragraphs, 1464 entries: divisor 3 needs 2184.
TEST_F(ZoomMapTest, DivisorPastTheBlockIsRefused) {
    open(2);
    call("set_zoom", {2});
    poke(1460, 0xBEEF);
    call("set_zoom", {3});
    EXPECT_EQ(zoom(), 2);
    EXPECT_EQ(driver().state.map_zoom, 2);
    EXPECT_EQ(entry(1460), 0xBEEF);
}

TEST_F(ZoomMapTest, WithoutAZoomMapZoomStaysOne) {
    open(1);
    call("set_zoom", {2});
    EXPECT_EQ(zoom(), 1);
    call("line", {0, 0, 9, 0});
    EXPECT_TRUE(pixel(9, 0));
}

TEST_F(ZoomMapTest, WindowCornerMapsToTheOriginAtEveryDivisor) {
    open(0);
    window(-300, 50, 300, 650, 17, 23);
    for (uint16_t z : {1, 2, 3, 7, 8, 45, 46, 91, 100, 1000, 32767}) {
        call("set_zoom", {z});
        ASSERT_EQ(zoom(), z);
        EXPECT_EQ(geometry::map_point(driver(), -300, 50), (geometry::ScreenPoint{17, 23})) << "zoom " << z;
        const std::optional<geometry::ScreenPoint> p = geometry::map_point(driver(), -300 + 599, 50 + 600);
        EXPECT_EQ(p, (geometry::ScreenPoint{uint16_t(17 + 599 / z), uint16_t(23 + 600 / z)})) << "zoom " << z;
    }
}

TEST_F(ZoomMapTest, PointsOffTheDisplayOrBeyondTheBlockMapToNothing) {
    open(2);
    window(0, 0, 99, 99, 710, 720);
    EXPECT_TRUE(geometry::map_point(driver(), 9, 7).has_value());
    EXPECT_FALSE(geometry::map_point(driver(), 10, 0).has_value());
    EXPECT_FALSE(geometry::map_point(driver(), 0, 8).has_value());
    window(0, 0, 99, 99);
    call("set_zoom", {2});
    poke(1463, 5);  // the last entry of the block, beyond the built part
    EXPECT_EQ(geometry::map_point(driver(), 0, 1463), (geometry::ScreenPoint{0, 5}));
    EXPECT_EQ(geometry::map_point(driver(), 0, 1455), (geometry::ScreenPoint{0, 727}));
    EXPECT_FALSE(geometry::map_point(driver(), 0, 1464).has_value());
    EXPECT_FALSE(geometry::map_point(driver(), -1, 0).has_value());
}

class LogicalPoint : public GeometryTest {
protected:
    void SetUp() override {
        open();
        window(-20, 30, 79, 129, 100, 200);
        call("move_to", {-20, 30});
    }
    void plot(int dx, int dy) {
        geometry::plot_logical_point(driver(), driver::display(driver()), int16_t(dx), int16_t(dy));
    }
};

// Relative to the window corner: the four edges are 0 and 99 units away.
TEST_F(LogicalPoint, DrawsOnEveryEdgeAndNothingOneOutside) {
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{0, 50}, {99, 50}, {50, 0}, {50, 99}, {0, 0}, {99, 99}})
        plot(dx, dy);
    EXPECT_EQ(lit(), (Pixels{{100, 250}, {199, 250}, {150, 200}, {150, 299}, {100, 200}, {199, 299}}));
    std::fill(display().begin(), display().end(), 0);
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{-1, 50}, {100, 50}, {50, -1}, {50, 100}}) plot(dx, dy);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur(), std::pair(-20, 30));
}

TEST_F(LogicalPoint, OffsetsWrapInSixteenBits) {
    call("move_to", {32767, 30});
    plot(32754, 0);  // 32767 + 32754 wraps to -15
    EXPECT_EQ(lit(), (Pixels{{105, 200}}));
}

}  // namespace
}  // namespace cpt::test
