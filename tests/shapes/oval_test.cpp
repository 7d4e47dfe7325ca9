// Entries 21 and 22, oval and oval_rel: circles and stadium ovals, outlined
// point by point and filled row by row or as wide lines.
#include <algorithm>
#include <bit>
#include <random>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/map_point.h"
#include "shapes_fixture.h"
#include "support/random_cases.h"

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
    // The log with each single-bit byte write of combine_bytes read back as the
    // plot_pixel call that lights that bit, so that dots reach the comparison
    // in the order they reach the display whichever primitive carried them.
    static std::vector<PrimCall> dots_logged() {
        std::vector<PrimCall> out;
        for (const PrimCall& c : log()) {
            if (c.prim != Prim::Bytes) {
                out.push_back(c);
                continue;
            }
            for (const raster::ByteWrite& w : logged_writes(c)) {
                const uint16_t offset = uint16_t(c.x1 + w.offset);
                if (std::popcount(w.mask) != 1) {
                    out.push_back(c);  // not one dot: left as it was logged, so it cannot match
                    break;
                }
                const int bit = std::countl_zero(w.mask);
                out.push_back({Prim::Pixel, offset % raster::kRowBytes * 8 + bit, offset / raster::kRowBytes});
            }
        }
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
    EXPECT_EQ(dots_logged(), dots(100, 100,
                                  {{0, 2},
                                   {2, 0},
                                   {2, 0},
                                   {-2, 0},
                                   {-2, 0},
                                   {0, -2},
                                   {0, -2},
                                   {0, 2},
                                   {1, 2},
                                   {2, 1},
                                   {2, -1},
                                   {-2, -1},
                                   {-2, 1},
                                   {1, -2},
                                   {-1, -2},
                                   {-1, 2}}));
    log().clear();
    oval(100, 100, 4, 2, 0);  // wide: the right half circle moves right by 2, the left one left
    EXPECT_EQ(dots_logged(),
              concat({{Prim::Solid, 98, 102, 102, 102}, {Prim::Solid, 98, 98, 102, 98}}, dots(100, 100,
                                                                                              {{2, 2},
                                                                                               {4, 0},
                                                                                               {4, 0},
                                                                                               {-4, 0},
                                                                                               {-4, 0},
                                                                                               {2, -2},
                                                                                               {-2, -2},
                                                                                               {-2, 2},
                                                                                               {3, 2},
                                                                                               {4, 1},
                                                                                               {4, -1},
                                                                                               {-4, -1},
                                                                                               {-4, 1},
                                                                                               {3, -2},
                                                                                               {-3, -2},
                                                                                               {-3, 2}})));
    log().clear();
    oval(100, 100, 2, 4, 0);  // tall: the lower half circle moves down by 2, the upper one up
    EXPECT_EQ(dots_logged(),
              concat({{Prim::Solid, 102, 98, 102, 102}, {Prim::Solid, 98, 98, 98, 102}}, dots(100, 100,
                                                                                              {{0, 4},
                                                                                               {2, 2},
                                                                                               {2, -2},
                                                                                               {-2, -2},
                                                                                               {-2, 2},
                                                                                               {0, -4},
                                                                                               {0, -4},
                                                                                               {0, 4},
                                                                                               {1, 4},
                                                                                               {2, 3},
                                                                                               {2, -3},
                                                                                               {-2, -3},
                                                                                               {-2, 3},
                                                                                               {1, -4},
                                                                                               {-1, -4},
                                                                                               {-1, 4}})));
}

// A figure wholly inside the window goes to the display in batches of byte writes;
// one the window cuts goes point by point through plot_logical_point. The
// dots that survive the cut are the same.
TEST_F(Oval, ClippedOutlineKeepsTheUnclippedDots) {
    for (const std::vector<int>& o :
         {std::vector<int>{20, 100, 10, 10}, std::vector<int>{20, 100, 14, 6}, std::vector<int>{20, 100, 5, 12}}) {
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

// What oval drops before drawing: a figure wholly beyond a side of the
// window, its box worked out in 16 bits.
bool beyond(const driver::DrawingState& s, int cx, int cy, int a, int b) {
    return int16_t(cx - a) > s.clip_xmax || int16_t(cx + a) < s.clip_xmin || int16_t(cy - b) > s.clip_ymax ||
           int16_t(cy + b) < s.clip_ymin;
}

// The midpoint walk of radius rho written out plainly: visit(x, y) for each
// visit, south_east(x, y) before each step that lowers y.
template <typename Visit, typename SouthEast>
void walk_plainly(int32_t rho, Visit visit, SouthEast south_east) {
    int32_t x = 0, y = rho, dv = 1 - rho;
    for (;;) {
        visit(x, y);
        if (dv < 0) {
            dv += 2 * x + 3;
        } else {
            south_east(x, y);
            dv += 2 * (x - y) + 5;
            --y;
        }
        if (++x >= y) break;
    }
    if (x == y) visit(x, y);
}

// A display's worth of random bytes, a quarter of the pixels lit.
std::vector<uint8_t> random_pattern(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> pattern(raster::kDisplayBytes);
    for (uint8_t& b : pattern) b = uint8_t(byte(rng) & byte(rng));
    return pattern;
}

// The outline as a figure the window cuts is drawn, written out from the
// midpoint walk: the straight sides, then every visit's eight points, each
// clipped and mapped on its own.
void outline_point_by_point(driver::Driver& d, int16_t cx, int16_t cy, int16_t a, int16_t b) {
    const int32_t rho = std::min(a, b), gap = std::max(a, b) - rho;
    const int32_t gx = a > b ? gap : 0, gy = b > a ? gap : 0;
    const auto at = [](int16_t base, int32_t v) { return int16_t(base + v); };
    if (a > b) {
        geometry::line(d, at(cx, -gap), at(cy, b), at(cx, gap), at(cy, b));
        geometry::line(d, at(cx, -gap), at(cy, -b), at(cx, gap), at(cy, -b));
    } else if (b > a) {
        geometry::line(d, at(cx, a), at(cy, -gap), at(cx, a), at(cy, gap));
        geometry::line(d, at(cx, -a), at(cy, -gap), at(cx, -a), at(cy, gap));
    }
    d.state.cur_x = cx;
    d.state.cur_y = cy;
    const raster::DisplayMemory display = driver::display(d);
    const auto visit = [&](int32_t x, int32_t y) {
        const int32_t points[8][2] = {{x + gx, y + gy},  {y + gx, x + gy},  {y + gx, -x - gy},  {-y - gx, -x - gy},
                                      {-y - gx, x + gy}, {x + gx, -y - gy}, {-x - gx, -y - gy}, {-x - gx, y + gy}};
        for (const auto& p : points) geometry::plot_logical_point(d, display, int16_t(p[0]), int16_t(p[1]));
    };
    walk_plainly(rho, visit, [](int32_t, int32_t) {});
}

// Outlines on and across the display's edges, in both modes, at zoom 1 and
// 2, over a patterned display: drawn by the driver (whole figures on the
// display go as batches of byte writes) and point by point, the display and
// the current position come out the same.
TEST_F(Oval, OutlineEqualsItsPointByPointDrawing) {
    RandomCases cases(2027, 1500);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<uint8_t> pattern = random_pattern(rng);
    while (cases.next()) {
        const int n = cases.number();
        const bool xor_mode = n % 2 == 1, zoom2 = n % 5 == 4;
        call(xor_mode ? "set_xor_mode" : "set_or_mode");
        if (zoom2) {
            window(0, 0, 1439, 1455);
            call("set_zoom", {2});
        } else {
            call("set_zoom", {1});
            if (n % 3 == 0) window(0, 0, 719, 727);
            else window(pick(0, 60), pick(0, 60), pick(660, 719), pick(660, 727), pick(0, 20), pick(0, 20));
        }
        // Every seventh near the top of the 16-bit coordinates, where a dot's
        // offset from the centre would wrap.
        const int far = n % 7 == 6 ? 32767 - 727 : 0;
        if (far != 0) window(far, far, 32767, 32767, pick(0, 10), pick(0, 10));
        const int a = pick(0, 400), b = pick(0, 3) == 0 ? a : pick(std::max(0, a - 60), a + 60);
        const int r = std::max(a, b);
        // Half the centres put the figure's box on the display, the others
        // near or across an edge.
        const bool inside = n % 2 == 0 && 2 * r + 60 < raster::kMaxX;
        const int cx = far + (inside ? pick(r + 25, 719 - r - 25) : pick(-r - 5, 724 + r));
        const int cy = far + (inside       ? pick(r + 25, 727 - r - 25)
                              : pick(0, 1) ? pick(-r - 5, r + 5)
                                           : pick(722 - r, 732 + r));
        std::copy(pattern.begin(), pattern.end(), display().begin());
        call("move_to", {7, 8});
        call("oval", {int16_t(cx), int16_t(cy), a, b, 0});
        const std::vector<uint8_t> by_driver(display().begin(), display().end());
        const std::pair<int, int> cur_by_driver = cur();
        std::copy(pattern.begin(), pattern.end(), display().begin());
        if (a > 0 && b > 0 && !beyond(driver().state, cx, cy, a, b))
            outline_point_by_point(driver(), int16_t(cx), int16_t(cy), int16_t(a), int16_t(b));
        ASSERT_TRUE(std::equal(by_driver.begin(), by_driver.end(), display().begin()))
            << "n " << n << " centre " << cx << "," << cy << " radii " << a << "," << b << (xor_mode ? " xor" : " or")
            << (zoom2 ? " zoom 2" : "");
        ASSERT_EQ(cur_by_driver, (std::pair<int, int>(int16_t(cx), int16_t(cy)))) << "n " << n;
    }
}

// A row pair a visit, and one a south-east step before y is lowered: the
// order a disc whose window does not land wholly on the display is drawn in
// (one that does gathers the same rows for one row_spans call).
TEST_F(Oval, DiscRowPairsInOrder) {
    window(0, 0, 799, 727);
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

// The disc as row pairs through the line entry, written out from the
// midpoint walk: the plain path of every disc.
void disc_row_pairs(driver::Driver& d, int16_t cx, int16_t cy, int16_t rho) {
    const auto pair = [&](int32_t p, int32_t q) {
        const int16_t left = int16_t(cx - q), right = int16_t(cx + q);
        geometry::line(d, left, int16_t(cy + p), right, int16_t(cy + p));
        geometry::line(d, left, int16_t(cy - p), right, int16_t(cy - p));
    };
    walk_plainly(rho, pair, [&](int32_t x, int32_t y) { pair(y, x); });
}

// Discs inside, across and beyond the window's edges, on windows that land
// on the display (their rows gathered for row_spans) and others, in both
// modes over a patterned display: the display and the position come out as
// the row pairs drawn one line at a time leave them.
TEST_F(Oval, DiscEqualsItsRowPairs) {
    RandomCases cases(2028, 1500);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<uint8_t> pattern = random_pattern(rng);
    while (cases.next()) {
        const int n = cases.number();
        call(n % 2 ? "set_xor_mode" : "set_or_mode");
        switch (n % 4) {
        case 0: window(0, 0, 719, 727); break;
        case 1: window(pick(-40, 60), pick(-40, 60), pick(600, 719), pick(600, 727), pick(0, 40), pick(0, 40)); break;
        case 2: window(pick(0, 60), pick(0, 60), pick(660, 900), pick(660, 900), pick(0, 20), pick(-20, 20)); break;
        default: window(pick(-32768, 32000), pick(-32768, 32000), 32767, 32767, pick(0, 20), pick(0, 20)); break;
        }
        const int rho = pick(0, 4) == 0 ? pick(0, 400) : pick(1, 60);
        const driver::DrawingState& s = driver().state;
        const int cx = pick(s.clip_xmin - rho - 5, std::min(s.clip_xmin + 800, 32767));
        const int cy = pick(s.clip_ymin - rho - 5, std::min(s.clip_ymin + 800, 32767));
        std::copy(pattern.begin(), pattern.end(), display().begin());
        call("move_to", {7, 8});
        call("oval", {cx, cy, rho, rho, 1});
        const std::vector<uint8_t> by_driver(display().begin(), display().end());
        const std::pair<int, int> cur_by_driver = cur();
        std::copy(pattern.begin(), pattern.end(), display().begin());
        call("move_to", {cx, cy});
        if (rho > 0 && !beyond(s, cx, cy, rho, rho)) disc_row_pairs(driver(), int16_t(cx), int16_t(cy), int16_t(rho));
        ASSERT_TRUE(std::equal(by_driver.begin(), by_driver.end(), display().begin()))
            << "n " << n << " centre " << cx << "," << cy << " radius " << rho;
        ASSERT_EQ(cur_by_driver, cur()) << "n " << n;
    }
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
        {100, 100, 0, 5, 1},           {100, 100, 5, 0, 0},    // a radius of 0
        {800, 100, 50, 50, 1},         {100, -60, 50, 50, 0},  // wholly beyond a side
        {100, 100, -5, 5, 1},          {100, 100, 5, -3, 0},   // radii above 32767 (negative)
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
    for (const auto& [x, y] : lit())
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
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
