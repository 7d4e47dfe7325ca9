#include <string>
#include <tuple>

#include "geometry_fixture.h"

namespace cpt::test {
namespace {

class PointList : public GeometryTest {
protected:
    void SetUp() override {
        open();
        window(0, 0, 99, 99);
    }
};

struct PointCase {
    std::string name;
    int count;
    std::vector<std::pair<int, int>> pairs;
    Pixels expected;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointCases : public PointList, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointCases, PlotsTheListedDotsAndKeepsThePosition) {
    const PointCase& c = GetParam();
    call("move_to", {-7, 9});
    const platform::FarPtr p = place_points(c.pairs);
    call("plot_points", {c.count, p.segment, p.offset});
    EXPECT_EQ(lit(), c.expected);
    EXPECT_EQ(cur(), std::pair(-7, 9));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PointCases,
    ::testing::Values(
        PointCase{"ZeroPairEndsTheList", 4, {{50, 50}, {1, 0}, {0, 0}, {5, 5}}, {{50, 50}, {51, 50}}},
        PointCase{"OffsetsFromPairZero", 3, {{10, 10}, {1, 0}, {2, 0}}, {{10, 10}, {11, 10}, {12, 10}}},
        PointCase{"PairZeroMayBeOrigin", 2, {{0, 0}, {3, 4}}, {{0, 0}, {3, 4}}},
        PointCase{"CountZeroPlotsPairZero", 0, {{7, 7}, {1, 1}}, {{7, 7}}},
        PointCase{"NegativeCountPlotsPairZero", -5, {{7, 7}, {1, 1}}, {{7, 7}}},
        PointCase{"CountLimitsTheList", 2, {{7, 7}, {1, 1}, {2, 2}}, {{7, 7}, {8, 8}}},
        PointCase{"DotsOutsideTheWindowClipped", 4, {{-1, 10}, {1, 0}, {2, 5}, {101, 0}}, {{0, 10}, {1, 15}}},
        PointCase{
            "WindowEdgesInclusive", 4, {{0, 0}, {99, 0}, {0, 99}, {99, 99}}, {{0, 0}, {99, 0}, {0, 99}, {99, 99}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PointList, CountAboveTheBoundStopsAt8191Dots) {
    window(0, 0, 719, 727);
    std::vector<std::pair<int, int>> pairs{{0, 0}};
    for (int j = 1; j < 10000; ++j) pairs.push_back({j % 720, j / 720});
    const platform::FarPtr p = place_points(pairs);
    call("plot_points", {10000, p.segment, p.offset});
    const Pixels dots = lit();
    EXPECT_EQ(dots.size(), 8191u);
    EXPECT_TRUE(dots.count({8190 % 720, 8190 / 720}));
    EXPECT_FALSE(dots.count({8191 % 720, 8191 / 720}));
}

TEST_F(PointList, XorPlotsComplement) {
    call("set_xor_mode");
    const platform::FarPtr p = place_points({{20, 20}, {1, 0}, {1, 0}, {2, 0}});
    call("plot_points", {4, p.segment, p.offset});
    EXPECT_EQ(lit(), (Pixels{{20, 20}, {22, 20}}));
}

TEST_F(PointList, ReservedEntryTakesThreeWordsAndDoesNothing) {
    call("move_to", {3, 4});
    const auto fields = [](const driver::DrawingState& s) {
        return std::tuple(s.cur_x, s.cur_y, s.clip_xmin, s.clip_ymin, s.clip_xmax, s.clip_ymax, s.origin_x, s.origin_y,
                          s.zoom, s.map_zoom, s.colour);
    };
    const auto before = fields(driver().state);
    call("reserved_entry", {0xFFFF, 0x8000, 7});
    EXPECT_EQ(fields(driver().state), before);
    EXPECT_TRUE(lit().empty());
}

}  // namespace
}  // namespace cpt::test
