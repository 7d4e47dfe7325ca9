// Entries 21 and 22, oval and oval_rel: circles and stadium ovals, outlined
// point by point and filled row by row or as wide lines.
#include "shapes_fixture.h"

namespace cpt::test {
namespace {

class Oval : public ShapesTest {
protected:
    void oval(int cx, int cy, int a, int b, int flag) { call("oval", {cx, cy, a, b, flag}); }

    // Pixel calls at the centre plus each offset, in order.
    static std::vector<PrimCall> dots(int cx, int cy, const std::vector<std::pair<int, int>>& offsets) {
        std::vector<PrimCall> out;
        for (const auto& [dx, dy] : offsets) out.push_back({Prim::Pixel, cx + dx, cy + dy});
        return out;
    }
    static std::vector<PrimCall> concat(std::vector<PrimCall> a, const std::vector<PrimCall>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(Oval, FilledDiscsOfRadiusOneAndThree) {
    // Radius 1: the centre row (drawn twice) and one pixel above and below.
    oval(10, 10, 1, 1, 1);
    EXPECT_EQ(region(8, 8, 5, 5), rows({".....", "..#..", ".###.", "..#..", "....."}));
    // Radius 3: rows cy (x +-3), cy +-1 (x +-3), cy +-2 (x +-2), cy +-3 (x +-1).
    oval(30, 10, 3, 3, 1);
    EXPECT_EQ(region(26, 6, 9, 9), rows({
                                       ".........",
                                       "...###...",
                                       "..#####..",
                                       ".#######.",
                                       ".#######.",
                                       ".#######.",
                                       "..#####..",
                                       "...###...",
                                       ".........",
                                   }));
    // The last row pair drawn is that of the visit (2, 2): it ends at (cx + 2, cy - 2).
    EXPECT_EQ(cur(), std::pair(32, 8));
}

TEST_F(Oval, OutlinesOfACircleAndAWideOval) {
    oval(10, 10, 3, 3, 0);
    EXPECT_EQ(region(6, 6, 9, 9), rows({
                                      ".........",
                                      "...###...",
                                      "..#...#..",
                                      ".#.....#.",
                                      ".#.....#.",
                                      ".#.....#.",
                                      "..#...#..",
                                      "...###...",
                                      ".........",
                                  }));
    EXPECT_EQ(cur(), std::pair(10, 10));
    // a = 5, b = 3: half circles of radius 3 centred 2 either side, straight sides at cy +-3.
    oval(40, 10, 5, 3, 0);
    EXPECT_EQ(region(34, 6, 13, 9), rows({
                                        ".............",
                                        "...#######...",
                                        "..#.......#..",
                                        ".#.........#.",
                                        ".#.........#.",
                                        ".#.........#.",
                                        "..#.......#..",
                                        "...#######...",
                                        ".............",
                                    }));
    EXPECT_EQ(cur(), std::pair(40, 10));
}

// The eight points of every visit in their order, after the straight sides.
TEST_F(Oval, OutlineOrderSidesThenEightPointsAVisit) {
    record();
    oval(100, 100, 2, 2, 0);  // visits (0, 2) and (1, 2)
    EXPECT_EQ(log(), dots(100, 100, {{0, 2}, {2, 0}, {2, 0}, {-2, 0}, {-2, 0}, {0, -2}, {0, -2}, {0, 2},
                                     {1, 2}, {2, 1}, {2, -1}, {-2, -1}, {-2, 1}, {1, -2}, {-1, -2}, {-1, 2}}));
    log().clear();
    oval(100, 100, 4, 2, 0);  // wide: the right half circle moves right by 2, the left one left
    EXPECT_EQ(log(), concat({{Prim::Solid, 98, 102, 102, 102}, {Prim::Solid, 98, 98, 102, 98}},
                            dots(100, 100, {{2, 2}, {4, 0}, {4, 0}, {-4, 0}, {-4, 0}, {2, -2}, {-2, -2}, {-2, 2},
                                            {3, 2}, {4, 1}, {4, -1}, {-4, -1}, {-4, 1}, {3, -2}, {-3, -2}, {-3, 2}})));
    log().clear();
    oval(100, 100, 2, 4, 0);  // tall: the lower half circle moves down by 2, the upper one up
    EXPECT_EQ(log(), concat({{Prim::Solid, 102, 98, 102, 102}, {Prim::Solid, 98, 98, 98, 102}},
                            dots(100, 100, {{0, 4}, {2, 2}, {2, -2}, {-2, -2}, {-2, 2}, {0, -4}, {0, -4}, {0, 4},
                                            {1, 4}, {2, 3}, {2, -3}, {-2, -3}, {-2, 3}, {1, -4}, {-1, -4}, {-1, 4}})));
}

// A figure wholly inside the window goes to the display in batches of dots;
// one the window cuts goes point by point through plot_logical_point. The
// dots that survive the cut are the same.
TEST_F(Oval, ClippedOutlineKeepsTheUnclippedDots) {
    for (const std::vector<int>& o : {std::vector<int>{20, 100, 10, 10}, std::vector<int>{20, 100, 14, 6},
                                      std::vector<int>{20, 100, 5, 12}}) {
        clear_display();
        call("oval", {o[0], o[1], o[2], o[3], 0});
        Pixels kept;
        for (const auto& p : lit())
            if (p.first >= 15) kept.insert(p);
        clear_display();
        window(15, 0, 719, 727, 15, 0);  // the same mapping, the left edge cut
        call("oval", {o[0], o[1], o[2], o[3], 0});
        EXPECT_EQ(lit(), kept) << o[2] << "x" << o[3];
        window(0, 0, 719, 727);
    }
}

// A row pair a visit, and one a south-east step before y is lowered.
TEST_F(Oval, DiscRowPairsInOrder) {
    record();
    oval(100, 100, 2, 2, 1);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 98, 100, 102, 100},
                                            {Prim::Solid, 98, 100, 102, 100},
                                            {Prim::Solid, 98, 101, 102, 101},
                                            {Prim::Solid, 98, 99, 102, 99},
                                            {Prim::Solid, 99, 102, 101, 102},
                                            {Prim::Solid, 99, 98, 101, 98}}));
    EXPECT_EQ(cur(), std::pair(101, 98));
}

// Pixels drawn twice are complemented twice: the outline's axis points (and
// the diagonal ones when the walk ends on x = y), the disc's centre row, and
// the overlap of a filled oval's end circles with its body.
TEST_F(Oval, XorComplementsPixelsDrawnTwice) {
    call("set_xor_mode");
    oval(10, 10, 1, 1, 0);
    EXPECT_TRUE(lit().empty());
    oval(10, 10, 1, 1, 1);
    EXPECT_EQ(lit(), (Pixels{{10, 9}, {10, 11}}));
    clear_display();
    oval(10, 10, 3, 3, 0);
    EXPECT_EQ(lit(), (Pixels{{9, 7}, {11, 7}, {7, 9}, {13, 9}, {7, 11}, {13, 11}, {9, 13}, {11, 13}}));
    clear_display();
    oval(100, 100, 4, 2, 1);  // body 98..102 x 98..102, circles of radius 2 at x 102 and 98
    EXPECT_EQ(region(96, 98, 9, 5), rows({".#..#..#.", "##..#..##", "..#####..", "##..#..##", ".#..#..#."}));
    EXPECT_EQ(cur(), std::pair(102, 100));
}

TEST_F(Oval, FilledOvalsAreWideLinesWithRoundedEnds) {
    oval(100, 100, 4, 2, 1);
    EXPECT_EQ(region(95, 97, 11, 7), rows({
                                         "...........",
                                         "..#######..",
                                         ".#########.",
                                         ".#########.",
                                         ".#########.",
                                         "..#######..",
                                         "...........",
                                     }));
    EXPECT_EQ(cur(), std::pair(102, 100));  // where wide_line leaves it: (cx + d, cy)
    oval(200, 100, 2, 4, 1);
    EXPECT_EQ(cur(), std::pair(200, 102));  // tall: (cx, cy + d)
    // A smaller radius of 1: a rectangle 2d + 1 by 3, no end circles.
    record();
    oval(300, 100, 5, 1, 1);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::FillBlock, 296, 99, 304, 101}}));
}

TEST_F(Oval, NothingDrawnButTheCentreBecomesThePosition) {
    const std::vector<std::vector<int>> cases = {
        {100, 100, 0, 5, 1},   {100, 100, 5, 0, 0},     // a radius of 0
        {800, 100, 50, 50, 1}, {100, -60, 50, 50, 0},   // wholly beyond a side
        {100, 100, -5, 5, 1},  {100, 100, 5, -3, 0},    // radii above 32767 (negative)
        {100, 100, -32768, -32768, 1},
    };
    for (const std::vector<int>& c : cases) {
        call("move_to", {7, 8});
        call("oval", c);
        EXPECT_TRUE(lit().empty()) << c[0] << " " << c[2] << " " << c[3];
        EXPECT_EQ(cur(), std::pair(c[0], c[1]));
    }
    // oval_rel: the centre is the current position plus (dx, dy).
    call("move_to", {50, 60});
    call("oval_rel", {0, 0, 4, 4, 0});
    EXPECT_EQ(cur(), std::pair(50, 60));
    EXPECT_TRUE(lit().count({54, 60}));
    call("oval_rel", {-10, 5, 0, 4, 0});
    EXPECT_EQ(cur(), std::pair(40, 65));
}

// At zoom 2 the outline is walked in logical units and shows half the radius;
// the disc's rows lie 2 units apart and are twice as long, so it shows its
// radius in pixels, each screen row drawn once.
TEST_F(Oval, ZoomTwoShrinksTheOutlineButNotTheDisc) {
    call("oval", {100, 100, 10, 10, 1});
    const std::vector<uint8_t> at_zoom1(display().begin(), display().end());
    clear_display();
    window(0, 0, 1439, 1455);
    call("set_zoom", {2});
    call("oval", {200, 200, 10, 10, 1});
    EXPECT_TRUE(std::equal(at_zoom1.begin(), at_zoom1.end(), display().begin()));
    EXPECT_EQ(cur(), std::pair(214, 186));  // the last pair, of the visit (7, 7), at twice its offsets
    clear_display();
    call("oval", {200, 200, 10, 10, 0});
    int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
    for (const auto& [x, y] : lit()) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_EQ(std::vector({x0, x1, y0, y1}), std::vector({95, 105, 95, 105}));
}

// Discs whose zoomed offsets would leave 16 bits are not drawn.
TEST_F(Oval, DiscBeyondTheZoomProductsIsNotDrawn) {
    window(0, 0, 2879, 2911);
    call("set_zoom", {4});
    call("oval", {1000, 1000, 16384, 16384, 1});
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur(), std::pair(1000, 1000));
}

}  // namespace
}  // namespace cpt::test
