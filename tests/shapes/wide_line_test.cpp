// Entries 41 and 42, wide_line and wide_line_rel: the corners of each case,
// the outline, the three fills, rounded ends and the current position.
#include <random>
#include <tuple>

#include "cptdrv/shapes/span_edges.h"
#include "cptdrv/shapes/span_table.h"
#include "cptdrv/shapes/wide_sqrt.h"
#include "shapes_fixture.h"

namespace cpt::test {
namespace {

using Corner = std::pair<int, int>;

// Logical (0, 0) lands on screen (50, 50), with room on every side.
constexpr int kOffset = 50;

class WideLine : public ShapesTest {
protected:
    void SetUp() override {
        ShapesTest::SetUp();
        window(-kOffset, -kOffset, 719 - kOffset, 727 - kOffset, 0, 0);
    }

    void wide(int x1, int y1, int x2, int y2, int width, int flag) { call("wide_line", {x1, y1, x2, y2, width, flag}); }

    // What the line entry hands the rasterizer for a line inside the window.
    static PrimCall screen_line(Corner a, Corner b) {
        int ax = a.first + kOffset, ay = a.second + kOffset, bx = b.first + kOffset, by = b.second + kOffset;
        if (ax == bx && ay == by) return {Prim::Pixel, ax, ay};
        if ((ax == bx && ay > by) || (ay == by && ax > bx)) std::swap(ax, bx), std::swap(ay, by);
        return {Prim::Solid, ax, ay, bx, by};
    }

    // The outline's four lines in their order: P1-P2, P1-P3, P4-P2, P4-P3.
    static std::vector<PrimCall> outline(Corner p1, Corner p2, Corner p3, Corner p4) {
        return {screen_line(p1, p2), screen_line(p1, p3), screen_line(p4, p2), screen_line(p4, p3)};
    }
};

struct CornerCase {
    const char* name;
    int x1, y1, x2, y2, width, flag;
    Corner p1, p2, p3, p4;
};

TEST_F(WideLine, CornersOfEachCaseOutlinedInOrder) {
    const CornerCase cases[] = {
        {"horizontal, width 5", 0, 0, 10, 0, 5, 0, {0, 2}, {0, -2}, {10, 2}, {10, -2}},
        {"vertical, width 4 as 5", 0, 0, 0, 10, 4, 0, {-2, 0}, {2, 0}, {-2, 10}, {2, 10}},
        {"diagonal, width 5", 0, 0, 10, 10, 5, 0, {2, -2}, {-2, 2}, {12, 8}, {8, 12}},
        {"diagonal upwards", 0, 0, 10, -10, 5, 0, {-2, -2}, {2, 2}, {8, -12}, {12, -8}},
        {"general (4, 3), width 5", 0, 0, 4, 3, 5, 0, {1, -2}, {-1, 2}, {5, 1}, {3, 5}},
        {"general (12, 5), width 7", 0, 0, 12, 5, 7, 0, {1, -3}, {-1, 3}, {13, 2}, {11, 8}},
        {"general leftwards", 12, 5, 0, 0, 7, 0, {11, 8}, {13, 2}, {-1, 3}, {1, -3}},
        {"flag 0x0100: low byte 0, the outline", 0, 0, 10, 0, 5, 0x100, {0, 2}, {0, -2}, {10, 2}, {10, -2}},
        {"zero length: a horizontal one", 3, 4, 3, 4, 5, 0, {3, 6}, {3, 2}, {3, 6}, {3, 2}},
        {"width 1 diagonal: off 0", 0, 0, 5, 5, 1, 0, {0, 0}, {0, 0}, {5, 5}, {5, 5}},
    };
    for (const CornerCase& c : cases) {
        call("move_to", {-7, -8});
        record();
        wide(c.x1, c.y1, c.x2, c.y2, c.width, c.flag);
        EXPECT_EQ(log(), outline(c.p1, c.p2, c.p3, c.p4)) << c.name;
        EXPECT_EQ(cur(), std::pair(c.x2, c.y2)) << c.name;
    }
}

TEST_F(WideLine, DiagonalOffsetByWidth) {
    const std::pair<int, int> cases[] = {{1, 0},  {3, 1},  {5, 2},  {7, 2},  {9, 3},
                                         {11, 4}, {13, 4}, {15, 5}, {21, 7}, {31, 11}};
    for (const auto& [w, off] : cases) {
        record();
        wide(0, 0, 20, 20, w, 0);
        EXPECT_EQ(log().front(), screen_line({off, -off}, {-off, off})) << "width " << w;
    }
}

TEST_F(WideLine, WideSqrtWorkedExamples) {
    const std::pair<std::pair<uint32_t, uint32_t>, uint16_t> cases[] = {
        {{3, 1}, 3}, {{2, 3}, 3}, {{1, 2}, 2}, {{4, 3}, 5}, {{12, 5}, 13}, {{10, 20}, 22}, {{30000, 1}, 30000},
    };
    for (const auto& [v, root] : cases) {
        const auto [dx, dy] = v;
        EXPECT_EQ(shapes::wide_sqrt(dx * dx + dy * dy, uint16_t(std::max(dx, dy))), root) << dx << "," << dy;
    }
}

// Beyond a longer component of 21846 the steps would wrap at 16 bits; the
// root is still the root rounded down or one more.
TEST_F(WideLine, WideSqrtKeepsTheRootOfLongVectors) {
    for (const auto& [dx, dy] : std::vector<std::pair<uint32_t, uint32_t>>{
             {21847, 21000}, {32767, 32766}, {32768, 1}, {32768, 32767}, {25000, 17}}) {
        const uint64_t s = uint64_t(dx) * dx + uint64_t(dy) * dy;
        const uint64_t root = shapes::wide_sqrt(uint32_t(s), uint16_t(std::max(dx, dy)));
        const bool down = root * root <= s && (root + 1) * (root + 1) > s;
        const bool up = (root - 1) * (root - 1) <= s && root * root > s;
        EXPECT_TRUE(down || up) << dx << "," << dy << " gave " << root;
    }
}

TEST_F(WideLine, AxisParallelFillsAreOneRectangle) {
    record();
    wide(0, 0, 10, 0, 5, 1);
    wide(10, 0, 0, 0, 5, 1);
    wide(0, 0, 0, 10, 4, 1);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::FillBlock, 50, 48, 60, 52},
                                            {Prim::FillBlock, 50, 48, 60, 52},
                                            {Prim::FillBlock, 48, 50, 52, 60}}));
}

TEST_F(WideLine, DiagonalFillPassesThenTheCentreLine) {
    record();
    wide(0, 0, 10, 10, 5, 1);  // passes at (s, t) = (2, -2) and (1, -1)
    EXPECT_EQ(log(), (std::vector<PrimCall>{
                         screen_line({-2, 1}, {9, 12}),
                         screen_line({-2, 2}, {8, 12}),
                         screen_line({1, -2}, {12, 9}),
                         screen_line({2, -2}, {12, 8}),
                         screen_line({-1, 0}, {10, 11}),
                         screen_line({-1, 1}, {9, 11}),
                         screen_line({0, -1}, {11, 10}),
                         screen_line({1, -1}, {11, 9}),
                         screen_line({0, 0}, {10, 10}),
                     }));
    // No holes: every row of the band is one run.
    for (const auto& [y, ext] : row_extents())
        for (int x = ext.first; x <= ext.second; ++x) ASSERT_TRUE(lit().count({x, y})) << x << "," << y;
    // Width 1: one pass draws the centre line four times, then a fifth.
    log().clear();
    wide(0, 0, 5, 5, 1, 1);
    EXPECT_EQ(log(), std::vector<PrimCall>(5, screen_line({0, 0}, {5, 5})));
}

// The general fill: the four edges walked into the SpanTable, each row drawn
// straight into display memory from its least to its greatest x.
TEST_F(WideLine, GeneralFillIsTheRowsOfItsFourEdges) {
    const std::vector<std::pair<Corner, Corner>> edges = {
        {{1, -2}, {5, 1}}, {{1, -2}, {-1, 2}}, {{-1, 2}, {3, 5}}, {{5, 1}, {3, 5}}};
    std::map<int, std::pair<int, int>> rows;
    for (const auto& [a, b] : edges)
        for (const auto& [x, y] : bresenham_pixels(a.first, a.second, b.first, b.second)) {
            auto [it, fresh] = rows.try_emplace(y, x, x);
            it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
        }
    std::vector<PrimCall> expected;
    for (const auto& [y, ext] : rows)
        expected.push_back({Prim::Solid, ext.first + kOffset, y + kOffset, ext.second + kOffset, y + kOffset});
    record();
    wide(0, 0, 4, 3, 5, 1);
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(cur(), std::pair(4, 3));

    // Width 1: just the pixels of its own Bresenham line.
    clear_display();
    wide(0, 0, 30, 7, 1, 1);
    Pixels own;
    for (const auto& [x, y] : bresenham_pixels(kOffset, kOffset, 30 + kOffset, 7 + kOffset)) own.insert({x, y});
    EXPECT_EQ(lit(), own);
}

// The general case's corners P1..P4 worked out from the offset, as a table
// of the worked examples above does it by hand.
std::array<shapes::Point, 4> general_corners(int x1, int y1, int x2, int y2, int w) {
    const uint32_t adx = uint32_t(std::abs(x2 - x1)), ady = uint32_t(std::abs(y2 - y1));
    const uint16_t len = shapes::wide_sqrt(adx * adx + ady * ady, uint16_t(std::max(adx, ady)));
    const auto half = [len](uint32_t n) {
        uint32_t q = n / len;
        if (int16_t(uint16_t(2 * (n % len))) >= int16_t(len)) ++q;
        return int(q >> 1);
    };
    const int ox = y2 < y1 ? -half(uint32_t(w) * ady) : half(uint32_t(w) * ady);
    const int oy = x2 > x1 ? -half(uint32_t(w) * adx) : half(uint32_t(w) * adx);
    const auto p = [](int x, int y) { return shapes::Point{int16_t(x), int16_t(y)}; };
    return {p(x1 + ox, y1 + oy), p(x1 - ox, y1 - oy), p(x2 + ox, y2 + oy), p(x2 - ox, y2 - oy)};
}

// General fills of every slant and length, inside and across windows of
// every placement, in both modes over a patterned display
// and WorkBuffer: the display, the table the WorkBuffer holds and the
// position come out as when the four edges are walked one by one into a
// table of all the window's rows.
TEST_F(WideLine, GeneralFillEqualsItsEdgesWalkedIntoAWholeTable) {
    std::mt19937 rng(41);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> pattern(display().size()), work(driver::kWorkBufferBytes);
    for (uint8_t& byte : pattern) byte = uint8_t(pick(0, 255) & pick(0, 255));
    for (uint8_t& byte : work) byte = uint8_t(pick(0, 255));
    const std::span<uint8_t> wb = driver::work_buffer(driver()).bytes();
    for (int n = 0; n < 1500; ++n) {
        call(n % 2 ? "set_xor_mode" : "set_or_mode");
        if (n % 3 == 0) window(0, 0, 719, 727);
        else window(pick(-100, 100), pick(-100, 100), pick(300, 900), pick(300, 900), pick(-50, 100), pick(-50, 100));
        const int w = pick(1, 40) | 1, len = pick(0, 3) == 0 ? 400 : 80;
        const int x1 = pick(-50, 750), y1 = pick(-50, 750);
        const int x2 = x1 + pick(-len, len), y2 = y1 + pick(-len, len);
        if (x1 == x2 || y1 == y2 || std::abs(x2 - x1) == std::abs(y2 - y1)) continue;
        const driver::DrawingState& s = driver().state;
        std::copy(pattern.begin(), pattern.end(), display().begin());
        std::copy(work.begin(), work.end(), wb.begin());
        wide(x1, y1, x2, y2, w, 1);
        const std::vector<uint8_t> by_driver(display().begin(), display().end()), table(wb.begin(), wb.end());

        std::copy(pattern.begin(), pattern.end(), display().begin());
        std::copy(work.begin(), work.end(), wb.begin());
        const auto [p1, p2, p3, p4] = general_corners(x1, y1, x2, y2, w);
        const auto [xlo, xhi] = std::minmax({p1.x, p2.x, p3.x, p4.x});
        const auto [ylo, yhi] = std::minmax({p1.y, p2.y, p3.y, p4.y});
        if (!(xlo > s.clip_xmax || xhi < s.clip_xmin || ylo > shapes::span_rows(s).last_y || yhi < s.clip_ymin)) {
            shapes::SpanTable whole(driver());
            shapes::walk_edge_stepped(whole, p1, p3);
            shapes::walk_edge_stepped(whole, p2, p4);
            shapes::walk_edge_stepped(whole, p1, p2);
            shapes::walk_edge_stepped(whole, p3, p4);
            shapes::fill_spans_screen(driver(), whole);
        }
        ASSERT_TRUE(std::equal(by_driver.begin(), by_driver.end(), display().begin()))
            << "n " << n << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") width " << w;
        ASSERT_TRUE(std::equal(table.begin(), table.end(), wb.begin())) << "n " << n;
        ASSERT_EQ(cur(), std::pair(x2, y2)) << "n " << n;
    }
}

// At zoom 2 the general fill is zoomed as its outline is: both cover the
// same screen rows and columns. The axis-parallel fill goes through fill_rect.
TEST_F(WideLine, GeneralFillIsZoomedAsItsOutline) {
    window(-kOffset, -kOffset, 1439, 1455);
    call("set_zoom", {2});
    const auto box = [&] {
        const std::map<int, std::pair<int, int>> rows = row_extents();
        int lo = 719, hi = 0;
        for (const auto& [y, ext] : rows) lo = std::min(lo, ext.first), hi = std::max(hi, ext.second);
        return std::tuple(rows.begin()->first, rows.rbegin()->first, lo, hi);
    };
    wide(100, 100, 140, 130, 5, 0);
    const auto outline = box();
    clear_display();
    wide(100, 100, 140, 130, 5, 1);
    EXPECT_EQ(box(), outline);
    record();
    wide(100, 100, 140, 100, 5, 1);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::FillBlock, 75, 74, 95, 76}}));
}
TEST_F(WideLine, RoundedEndsAreFilledCirclesAtTheEndThenTheStart) {
    record();
    wide(0, 0, 10, 0, 5, 2);
    // The rectangle, then the five rows of each circle of radius 2, top to bottom.
    ASSERT_EQ(log().size(), 1u + 2 * 5);
    EXPECT_EQ(log()[0], (PrimCall{Prim::FillBlock, 50, 48, 60, 52}));
    EXPECT_EQ(log()[1], (PrimCall{Prim::Solid, 59, 48, 61, 48}));
    EXPECT_EQ(log()[6], (PrimCall{Prim::Solid, 49, 48, 51, 48}));
    EXPECT_EQ(cur(), std::pair(10, 0));
    // h = 1 (width 3): no end circles.
    log().clear();
    wide(0, 0, 10, 0, 3, 2);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::FillBlock, 50, 49, 60, 51}}));
    // Rounded ends on the diagonal and general fills as well.
    log().clear();
    wide(0, 0, 20, 20, 5, 2);
    EXPECT_EQ(log().size(), 9u + 10u);
    log().clear();
    wide(0, 0, 20, 7, 5, 2);
    EXPECT_EQ(log().back(), (PrimCall{Prim::Solid, 49, 52, 51, 52}));  // the start circle's last row
}

// A zero-length line with rounded ends: the bar and the same circle twice,
// which in XOR mode cancel and leave the bar.
TEST_F(WideLine, XorZeroLengthRoundedLeavesTheBar) {
    call("set_xor_mode");
    wide(0, 0, 0, 0, 5, 2);
    EXPECT_EQ(lit(), (Pixels{{50, 48}, {50, 49}, {50, 50}, {50, 51}, {50, 52}}));
}

// Slanted lines are rejected, ends and all, when their corners lie beyond a
// side of the window or below the SpanTable's last row; the position still
// moves to (x2, y2).
TEST_F(WideLine, RejectedSlantedLinesDrawNothing) {
    for (int flag : {0, 1, 2}) {
        wide(800, 100, 840, 130, 5, flag);
        wide(800, 100, 840, 140, 5, flag);
        EXPECT_TRUE(lit().empty());
        EXPECT_EQ(cur(), std::pair(840, 140));
    }
    // At zoom 2 span_last_row is the last window row on the screen, 1405 here
    // (origin 0, window top -50, two rows a screen row); beyond it the window's
    // own rows are rejected too.
    window(-kOffset, -kOffset, 1439, 1455);
    call("set_zoom", {2});
    for (int flag : {0, 1, 2}) {
        wide(100, 1410, 140, 1440, 5, flag);
        wide(100, 1410, 140, 1450, 5, flag);
        EXPECT_TRUE(lit().empty()) << flag;
    }
    wide(100, 1370, 140, 1400, 5, 1);  // within the rows on the screen
    EXPECT_FALSE(lit().empty());
}

TEST_F(WideLine, RelativeFormStartsAtTheCurrentPosition) {
    call("move_to", {5, 6});
    record();
    call("wide_line_rel", {4, 3, 5, 0});
    EXPECT_EQ(log(), outline({6, 4}, {4, 8}, {10, 7}, {8, 11}));
    EXPECT_EQ(cur(), std::pair(9, 9));
}

// Outside the 16-bit coordinates a wide line is not drawn: a slanted vector
// whose difference wraps, corners beyond the range, or a general fill with
// no WorkBuffer to hold its table. The position still moves to (x2, y2).
TEST_F(WideLine, BeyondTheCoordinateRangeNothingIsDrawn) {
    wide(-30000, 10, 30000, 15, 5, 1);  // dx = 60000
    EXPECT_TRUE(lit().empty());
    wide(0, 32000, 10, 32000, 2001, 1);  // y1 + hw = 33000
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur(), std::pair(10, 32000));
    // Width read as unsigned: 40001 covers the whole window around y = 0.
    wide(0, 0, 10, 0, 40001, 1);
    EXPECT_EQ(row_extents().size(), 728u);
}

class WideLineUnattached : public GeometryTest {};

TEST_F(WideLineUnattached, GeneralFillWithoutAWorkBufferIsNotDrawn) {
    call("set_clip", {0, 0, 719, 727});
    record();
    call("wide_line", {10, 10, 40, 20, 5, 2});
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(cur(), std::pair(40, 20));
    call("wide_line", {10, 10, 40, 20, 5, 0});  // the outline needs no table
    EXPECT_EQ(log().size(), 4u);
}

}  // namespace
}  // namespace cpt::test
