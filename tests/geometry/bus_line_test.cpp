#include <string>

#include "geometry_fixture.h"

namespace cpt::test {
namespace {

// Window (-100, -100)-(619, 627) at origin (0, 0): at zoom 1 a logical point
// lands 100 pixels right and down, so no stroke of these cases is clipped.
constexpr int kShift = 100;

class BusLine : public GeometryTest {
protected:
    void SetUp() override {
        open(3);
        window(-kShift, -kShift, 719 - kShift, 727 - kShift);
    }
};

// A solid line as solid_line receives it at zoom 1.
PrimCall solid(int x1, int y1, int x2, int y2) {
    return {Prim::Solid, x1 + kShift, y1 + kShift, x2 + kShift, y2 + kShift};
}

struct BusCase {
    std::string name;
    std::vector<int> args;
    std::vector<PrimCall> strokes;
};

void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }

class BusCases : public BusLine, public ::testing::WithParamInterface<BusCase> {};

TEST_P(BusCases, StrokesInOrderAndPositionAtTheEnd) {
    const BusCase& c = GetParam();
    record();
    call("bus_line", c.args);
    EXPECT_EQ(log(), c.strokes);
    EXPECT_EQ(cur(), std::pair(c.args[2], c.args[3]));
}

INSTANTIATE_TEST_SUITE_P(
    Zoom1, BusCases,
    ::testing::Values(
        BusCase{"Vertical", {10, 20, 10, 50}, {solid(9, 20, 9, 50), solid(11, 20, 11, 50), solid(10, 20, 10, 50)}},
        BusCase{
            "VerticalUpwards", {10, 50, 10, 20}, {solid(9, 20, 9, 50), solid(11, 20, 11, 50), solid(10, 20, 10, 50)}},
        BusCase{"Horizontal", {10, 20, 40, 20}, {solid(10, 19, 40, 19), solid(10, 21, 40, 21), solid(10, 20, 40, 20)}},
        BusCase{"ShallowEntry1", {0, 0, 30, 10}, {solid(-1, 0, 29, 10), solid(1, 0, 31, 10), solid(0, 0, 30, 10)}},
        BusCase{"SteepEntry0", {0, 0, 10, 30}, {solid(0, -1, 10, 29), solid(0, 1, 10, 31), solid(0, 0, 10, 30)}},
        BusCase{"FallingDiagonalEntry2",
                {0, 0, 10, -10},
                {solid(-1, 0, 10, -11), solid(0, 1, 11, -10), solid(0, 0, 10, -10)}},
        BusCase{
            "RisingDiagonalEntry3", {0, 0, 10, 10}, {solid(0, -1, 11, 10), solid(-1, 0, 10, 11), solid(0, 0, 10, 10)}},
        BusCase{
            "BackwardsDiagonalEntry3", {10, 10, 0, 0}, {solid(10, 9, 1, 0), solid(9, 10, 0, 1), solid(10, 10, 0, 0)}},
        BusCase{"ZeroLengthThreeDots",
                {5, 6, 5, 6},
                {{Prim::Pixel, 104, 106}, {Prim::Pixel, 106, 106}, {Prim::Pixel, 105, 106}}}),
    [](const auto& info) { return info.param.name; });

// At zoom 2 the outer strokes lie 2 logical units away, one pixel on screen:
// (x + 100) div 2 for x 18, 22, 20 gives the adjacent columns 59, 61, 60.
TEST_F(BusLine, Zoom2StrokesAreOnePixelApart) {
    call("set_zoom", {2});
    record();
    call("bus_line", {20, 20, 20, 60});
    call("bus_line", {0, 0, 30, 10});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 59, 60, 59, 80},
                                            {Prim::Solid, 61, 60, 61, 80},
                                            {Prim::Solid, 60, 60, 60, 80},
                                            {Prim::Solid, 49, 50, 64, 55},
                                            {Prim::Solid, 51, 50, 66, 55},
                                            {Prim::Solid, 50, 50, 65, 55}}));
    EXPECT_EQ(cur(), std::pair(30, 10));
}

TEST_F(BusLine, AboveZoom2ItIsOneLine) {
    call("set_zoom", {3});
    record();
    call("bus_line", {0, 0, 30, 10});
    call("bus_line", {20, 20, 20, 60});
    const std::vector<PrimCall> bus = log();
    log().clear();
    call("line", {0, 0, 30, 10});
    call("line", {20, 20, 20, 60});
    EXPECT_EQ(bus, log());
    EXPECT_EQ(bus.size(), 2u);
}

// In XOR mode pixels shared by two strokes are complemented twice: the bus
// leaves lit exactly the pixels covered an odd number of times.
TEST_F(BusLine, XorBusComplementsSharedPixelsPerStroke) {
    const auto& ops = raster::raster_ops(raster::RasterMode::Or);
    Pixels odd;
    for (const PrimCall& s : {solid(-1, 0, 29, 10), solid(1, 0, 31, 10), solid(0, 0, 30, 10)})
        for (const auto& p : drawn_by(ops.solid_line, s.x1, s.y1, s.x2, s.y2))
            if (!odd.erase(p)) odd.insert(p);
    call("set_xor_mode");
    call("bus_line", {0, 0, 30, 10});
    EXPECT_EQ(lit(), odd);
    EXPECT_LT(odd.size(), 3u * 31u) << "the strokes of a shallow bus share pixels";
    call("bus_line", {0, 0, 30, 10});
    EXPECT_TRUE(lit().empty());
}

TEST_F(BusLine, StrokesOutsideTheWindowAreClippedAway) {
    window(0, 0, 99, 99);
    record();
    call("bus_line", {0, 10, 0, 20});
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 1, 10, 1, 20}, {Prim::Solid, 0, 10, 0, 20}}));
    EXPECT_EQ(cur(), std::pair(0, 20));
}

}  // namespace
}  // namespace cpt::test
