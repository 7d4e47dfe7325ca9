// The SpanTable: its rows for a window and origin, the empty value and
// span_widen's invariant, the edge walkers, and both fill-outs.
#include <random>

#include "cptdrv/shapes/arc_sqrt.h"
#include "cptdrv/shapes/span_edges.h"
#include "cptdrv/shapes/span_table.h"
#include "shapes_fixture.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using shapes::Point;
using shapes::SpanTable;

class SpanTableTest : public ShapesTest {
protected:
    // Single-row insertions read back as (x, x): the x inserted per row y
    // relative to the table's first row, for the rows that got one.
    std::map<int, std::pair<int, int>> inserted(const SpanTable& t) {
        std::map<int, std::pair<int, int>> out;
        for (int i = 0; i < t.rows().count; ++i)
            if (t.min_x(uint32_t(i)) <= t.max_x(uint32_t(i)))
                out[t.rows().first_y + i] = {t.min_x(uint32_t(i)), t.max_x(uint32_t(i))};
        return out;
    }
};

struct RowsCase {
    const char* name;
    int ymin, ymax, origin_y, zoom;
    int first_y, last_y, count;
};

// The window's rows that land on the screen, zoom logical rows a screen row.
TEST_F(SpanTableTest, RowsFollowTheWindowTheOriginAndTheZoom) {
    const RowsCase cases[] = {
        {"origin 0: 728 rows", 100, 1000, 0, 1, 100, 827, 728},
        {"origin 600: 128 rows", 100, 1000, 600, 1, 100, 227, 128},
        {"window shorter than the screen", 100, 200, 0, 1, 100, 200, 101},
        {"one row on the last screen row", 0, 727, 727, 1, 0, 0, 1},
        {"origin below the screen", 0, 727, 728, 1, 0, -1, 0},
        {"inverted window", 200, 100, 0, 1, 200, 100, 0},
        // A negative origin: rows above the screen are left out, so at most 728.
        {"origin -50", 100, 1000, -50, 1, 150, 877, 728},
        {"origin -20000", 0, 30000, -20000, 1, 20000, 20727, 728},
        // Taller than 32767 rows: worked out without wrapping.
        {"window of 40001 rows", -20000, 20000, 0, 1, -20000, -19273, 728},
        {"zoom 2: two rows a screen row", 100, 2000, 0, 2, 100, 1555, 1456},
        {"zoom 3, origin 600", 100, 1000, 600, 3, 100, 483, 384},
        {"zoom 2, origin -50", 100, 2000, -50, 2, 200, 1655, 1456},
        {"zoom 4, the whole window", 0, 1000, 0, 4, 0, 1000, 1001},
        {"zoom 2, origin below the screen", 0, 727, 728, 2, 0, -1, 0},
        {"zoom 100, origin -32768", -32768, 32767, -32768, 100, 32768, 32767, 0},
    };
    for (const RowsCase& c : cases) {
        window(0, c.ymin, 719, c.ymax, 0, c.origin_y);
        driver().state.zoom = uint16_t(c.zoom);  // only the divisor counts here, not the ZoomMap
        const shapes::SpanRows r = shapes::span_rows(driver().state);
        EXPECT_EQ(r.first_y, c.first_y) << c.name;
        EXPECT_EQ(r.last_y, c.last_y) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
    }
}

TEST_F(SpanTableTest, ResetWritesTheEmptyValueIntoItsRowsOnly) {
    window(10, 100, 60, 227, 0, 600);  // 128 rows
    std::fill(driver::work_buffer(driver()).bytes().begin(), driver::work_buffer(driver()).bytes().end(), 0xAB);
    SpanTable t(driver());
    t.store();
    ASSERT_EQ(t.rows().count, 128);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(table_row(i), std::pair(62, 8)) << i;
    EXPECT_EQ(driver::work_buffer(driver()).bytes()[128 * shapes::kSpanEntryBytes], 0xAB);
}

// min_x is the least of clip_xmax + 2 and every x inserted, max_x the greatest
// of clip_xmin - 2 and every x; a row is drawn only when it reaches into the
// window's columns, and then only within them.
TEST_F(SpanTableTest, WidenKeepsTheExtremesAndTheFillDrawsRowsInsideTheWindow) {
    window(10, 100, 60, 140);
    SpanTable t(driver());
    const std::vector<Point> points = {
        {20, 105}, {30, 105},  {25, 105},  // inside: 20..30
        {5, 106},                          // left of the window only
        {70, 107},                         // right of it only
        {-3, 108}, {8, 108},               // all left
        {0, 109},  {100, 109},             // across the window
        {40, 99},  {40, 141},              // above and below the table
    };
    for (const Point& p : points) t.widen(p.x, p.y);
    call("move_to", {1, 2});
    record();
    shapes::fill_spans_logical(driver(), t);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 10, 5, 20, 5}, {Prim::Solid, 0, 9, 50, 9}}));
    EXPECT_EQ(cur(), std::pair(100, 109));  // the right end of the last row drawn, unclipped

    // The fill-out leaves the rows in the WorkBuffer.
    EXPECT_EQ(table_row(5), std::pair(20, 30));
    EXPECT_EQ(table_row(6), std::pair(5, 8));
    EXPECT_EQ(table_row(7), std::pair(62, 70));
    EXPECT_EQ(table_row(8), std::pair(-3, 8));
    EXPECT_EQ(table_row(9), std::pair(0, 100));
    EXPECT_EQ(table_row(0), std::pair(62, 8));
    EXPECT_EQ(table_row(40), std::pair(62, 8));
}

TEST_F(SpanTableTest, LogicalFillLeavesThePositionAloneWhenNoRowIsDrawn) {
    SpanTable t(driver());
    t.widen(800, 10);
    call("move_to", {7, 8});
    shapes::fill_spans_logical(driver(), t);
    EXPECT_EQ(cur(), std::pair(7, 8));
    EXPECT_TRUE(lit().empty());
}

// Within two units of the 16-bit ends the empty value would wrap; it stops at
// the end instead, so an inserted x is still the row's least and greatest.
TEST_F(SpanTableTest, EmptyValueDoesNotWrapAtTheEndsOfTheRange) {
    window(32700, 0, 32767, 50);
    SpanTable t(driver());
    t.store();
    EXPECT_EQ(table_row(0), std::pair(32767, 32698));
    t.widen(32750, 4);
    t.widen(32767, 5);
    shapes::fill_spans_logical(driver(), t);
    EXPECT_EQ(lit(), (Pixels{{50, 4}, {67, 5}}));

    window(-32768, 0, 32767, 50);
    SpanTable full(driver());
    full.store();
    EXPECT_EQ(table_row(0), std::pair(32767, -32768));
    EXPECT_FALSE(full.row_inside(0, driver().state));
    full.widen(-32768, 1);
    EXPECT_TRUE(full.row_inside(1, driver().state));
}

struct InterpolatedCase {
    const char* name;
    Point a, b;
    std::map<int, std::pair<int, int>> rows;  // absolute y: (min_x, max_x)
};

TEST_F(SpanTableTest, InterpolatedEdgeRoundsWithTruncationTowardZero) {
    const Point centre{100, 200};
    const InterpolatedCase cases[] = {
        {"falling x",
         {10, 0},
         {7, 4},
         {{200, {110, 110}}, {201, {110, 110}}, {202, {109, 109}}, {203, {109, 109}}, {204, {108, 108}}}},
        {"rising x",
         {10, 0},
         {13, 4},
         {{200, {110, 110}}, {201, {111, 111}}, {202, {112, 112}}, {203, {112, 112}}, {204, {113, 113}}}},
        {"given bottom first",
         {7, 4},
         {10, 0},
         {{200, {110, 110}}, {201, {110, 110}}, {202, {109, 109}}, {203, {109, 109}}, {204, {108, 108}}}},
        // Along x: one point a column, y rounded the same way.
        {"along x", {0, 0}, {4, -3}, {{200, {100, 101}}, {199, {102, 103}}, {198, {104, 104}}}},
        {"equal axes go along y", {0, 0}, {-2, 2}, {{200, {100, 100}}, {201, {100, 100}}, {202, {99, 99}}}},
        {"a single point", {-5, 3}, {-5, 3}, {{203, {95, 95}}}},
    };
    for (const InterpolatedCase& c : cases) {
        window(0, 0, 719, 727);
        SpanTable t(driver());
        shapes::walk_edge_interpolated(t, centre, c.a, c.b);
        EXPECT_EQ(inserted(t), c.rows) << c.name;
    }
}

// At any length, short or across the whole 16-bit range (where the sums
// need more than 32 bits), each point is the rounded quotient of its 64-bit sum.
TEST_F(SpanTableTest, InterpolatedEdgeAtAnyLength) {
    RandomCases cases(17, 400);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return int16_t(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    while (cases.next()) {
        const int n = cases.number();
        const int reach = n % 2 ? 32767 : 400;
        const Point a{pick(-reach, reach), pick(-reach, reach)}, b{pick(-reach, reach), pick(-reach, reach)};
        // The window's rows around one end: far along a long edge the sums leave 32 bits.
        const int16_t ymin = int16_t(std::clamp((n % 4 < 2 ? a.y : b.y) - pick(0, 727), -32768, 32767 - 727));
        window(-32768, ymin, 32767, ymin + 727);
        SpanTable t(driver());
        shapes::walk_edge_interpolated(t, {0, 0}, a, b);
        std::map<int, std::pair<int, int>> expected;
        const auto insert = [&](int64_t x, int64_t y) {
            if (y < ymin || y > ymin + 727) return;
            auto [it, fresh] = expected.try_emplace(int(y), int(x), int(x));
            it->second = {std::min<int>(it->second.first, int(x)), std::max<int>(it->second.second, int(x))};
        };
        const bool along_x = std::abs(b.x - a.x) > std::abs(b.y - a.y);
        const Point p = (along_x ? a.x <= b.x : a.y <= b.y) ? a : b, q = p.x == a.x && p.y == a.y ? b : a;
        const int64_t major = along_x ? q.x - p.x : q.y - p.y, minor = along_x ? q.y - p.y : q.x - p.x;
        const int64_t divisor = major == 0 ? 1 : major;
        for (int64_t i = 0; i <= major; ++i) {
            const int64_t m = (along_x ? p.y : p.x) + (i * minor + divisor / 2) / divisor;
            along_x ? insert(p.x + i, m) : insert(m, p.y + i);
        }
        ASSERT_EQ(inserted(t), expected) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

// The wide line's edges insert exactly the pixels of the solid line
// rasterizer's Bresenham walk between the same ends.
TEST_F(SpanTableTest, SteppedEdgeInsertsTheBresenhamPointsOfItsLine) {
    RandomCases cases(8, 300);
    std::mt19937& rng = cases.rng();
    std::uniform_int_distribution<int> x(0, 719), y(0, 727), small(-6, 6);
    while (cases.next()) {
        const int n = cases.number();
        Point a{int16_t(x(rng)), int16_t(y(rng))};
        Point b = n % 3 == 0 ? Point{int16_t(a.x + small(rng)), int16_t(a.y + small(rng))}
                             : Point{int16_t(x(rng)), int16_t(y(rng))};
        if (n % 5 == 0) b = {int16_t(a.x + (b.y - a.y)), b.y};  // diagonal
        if (n % 7 == 1) {
            // Across the whole 16-bit range, in either direction.
            a.x = int16_t(-32768 + x(rng) % 50);
            b = {int16_t(32767 - x(rng) % 50), int16_t(y(rng))};
            if (n % 2) std::swap(a, b);
        }
        if (n % 7 != 1 && (b.x < 0 || b.x > 719 || b.y < 0 || b.y > 727)) continue;
        // The window's columns are the table's least and greatest empty x.
        n % 7 == 1 ? window(-32768, 0, 32767, 727) : window(0, 0, 719, 727);
        SpanTable t(driver());
        shapes::walk_edge_stepped(t, a, b);
        std::map<int, std::pair<int, int>> expected;
        for (const auto& [px, py] : bresenham_pixels(a.x, a.y, b.x, b.y)) {
            auto [it, fresh] = expected.try_emplace(py, px, px);
            it->second = {std::min(it->second.first, px), std::max(it->second.second, px)};
        }
        ASSERT_EQ(inserted(t), expected) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

// Two parallel edges walked together leave the table as the two walks one
// after the other: every slope, edges reaching beyond the table's rows, and
// edges far apart across the 16-bit range, on a table other points widened.
TEST_F(SpanTableTest, ParallelSteppedEdgesTogetherAsEachInTurn) {
    RandomCases cases(31, 2000);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return int16_t(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    const auto rows_of = [](const SpanTable& t) {
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = 0; i < uint32_t(t.rows().count); ++i) out.emplace_back(t.min_x(i), t.max_x(i));
        return out;
    };
    window(-32768, -100, 32767, 800);
    while (cases.next()) {
        const int n = cases.number();
        const int reach = n % 4 == 0 ? 30000 : 900;
        const Point a1{pick(-reach, reach), pick(-200, 900)};
        const Point a2{pick(-reach, reach), pick(-200, 900)};
        const int16_t dx = pick(-600, 600), dy = n % 3 == 0 ? pick(-5, 5) : pick(-600, 600);
        const Point b1{int16_t(a1.x + dx), int16_t(a1.y + dy)}, b2{int16_t(a2.x + dx), int16_t(a2.y + dy)};
        SpanTable in_turn(driver());
        for (int i = 0; i < 20; ++i) in_turn.widen(pick(-1000, 1000), pick(-100, 800));
        SpanTable together = in_turn;
        shapes::walk_edge_stepped(in_turn, a1, b1);
        shapes::walk_edge_stepped(in_turn, a2, b2);
        shapes::walk_parallel_edges_stepped(together, a1, b1, a2, b2);
        ASSERT_EQ(rows_of(together), rows_of(in_turn))
            << a1.x << "," << a1.y << " and " << a2.x << "," << a2.y << " by " << dx << "," << dy;
    }
}

// One x a row, the circle's own: circle_x(y) for every row, on both sides,
// at every radius that fits the table and at the largest one.
TEST_F(SpanTableTest, CircleEdgeInsertsCircleXOfEveryRow) {
    const auto check = [&](int16_t rho, shapes::ArcSide side, int16_t ya, int16_t yb, Point centre) {
        SpanTable t(driver());
        shapes::walk_circle_edge(t, centre, rho, side, yb, ya);
        const std::map<int, std::pair<int, int>> got = inserted(t);
        for (int y = ya; y <= yb; ++y) {
            const int row = centre.y + y;
            if (row < t.rows().first_y || row >= t.rows().first_y + t.rows().count) continue;
            const int x = centre.x + shapes::circle_x(int16_t(y), rho, side);
            ASSERT_EQ(got.at(row), std::pair(x, x)) << "rho " << rho << " y " << y;
        }
    };
    window(-1000, 0, 1000, 727);
    for (int16_t rho = 1; rho <= 363; ++rho)
        for (shapes::ArcSide side : {shapes::ArcSide::Right, shapes::ArcSide::Left})
            check(rho, side, int16_t(-rho), rho, {0, 364});
    check(5, shapes::ArcSide::Right, -2, 3, {0, 364});  // part of a circle
    window(-32768, -32767, 32767, 32767);
    check(32767, shapes::ArcSide::Right, -32767, 32767, {0, 0});  // the top rows
    window(-32768, -364, 32767, 32767);
    check(32767, shapes::ArcSide::Left, -32767, 32767, {0, 0});  // the equator
}

// The ring's two circle edges walked together, then other points, leave the
// table exactly as those points and then the two walks one after the other
// do: edges of any radius and rows (within their circle or beyond it), any
// centre (rows beyond the table, or wrapping past the 16-bit ends).
TEST_F(SpanTableTest, BothCircleEdgesTogetherAsEachInTurn) {
    RandomCases cases(21, 3000);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return int16_t(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    const auto edge = [&] {
        const int16_t rho = pick(-2, 400);
        const int16_t reach = int16_t(std::max<int>(rho, 1) + 3);
        return shapes::CircleEdge{rho, pick(-reach, reach), pick(-reach, reach)};
    };
    const auto stored = [&](const SpanTable& t) {
        t.store();
        const std::span<uint8_t> b = driver::work_buffer(driver()).bytes();
        return std::vector<uint8_t>(b.begin(), b.end());
    };
    while (cases.next()) {
        const int n = cases.number();
        const int16_t ymin = n % 4 == 0 ? pick(-32768, 32767) : pick(-100, 700);
        window(-1000, ymin, 1000, std::min(ymin + pick(0, 800), 32767), 0, n % 8 == 1 ? pick(-32768, -1) : 0);
        const shapes::CircleEdge a = edge(), b = edge();
        const shapes::ArcSide side = n % 2 ? shapes::ArcSide::Left : shapes::ArcSide::Right;
        // Now and then a centre whose circles' x wrap past the 16-bit end on their side.
        const int16_t cx = n % 7 == 0 ? (n % 2 ? pick(-32768, -32300) : pick(32300, 32767)) : pick(-500, 500);
        const Point centre{cx, n % 5 == 0 ? pick(-32768, 32767) : int16_t(ymin + pick(-50, 780))};
        std::vector<Point> others(20);
        for (Point& p : others) p = {pick(-1000, 1000), int16_t(ymin + pick(0, 727))};
        SpanTable in_turn(driver()), together(driver());
        for (const Point& p : others) in_turn.widen(p.x, p.y);
        shapes::walk_circle_edge(in_turn, centre, a.rho, side, a.ya, a.yb);
        shapes::walk_circle_edge(in_turn, centre, b.rho, side, b.ya, b.yb);
        shapes::walk_circle_edges(together, centre, side, a, b);
        for (const Point& p : others) together.widen(p.x, p.y);
        ASSERT_EQ(stored(together), stored(in_turn))
            << "centre " << centre.y << " window from " << ymin << ": rho " << a.rho << " " << a.ya << ".." << a.yb
            << " and " << b.rho << " " << b.ya << ".." << b.yb;
    }
}

// Rows clipped to the window, moved by the origin and cut to the display's columns.
TEST_F(SpanTableTest, ScreenFillMovesRowsByTheOriginAndCutsThemToTheDisplay) {
    window(-100, 0, 2000, 700, -50, 5);
    SpanTable t(driver());
    for (const Point& p : std::vector<Point>{{-300, 0},
                                             {900, 0},  // across: 0..719
                                             {20, 1},
                                             {30, 1},  // 20..30 + 50
                                             {700, 2},
                                             {790, 2},  // beyond the right edge
                                             {-100, 3},
                                             {-60, 3},    // beyond the left edge
                                             {2100, 4}})  // right of the window
        t.widen(p.x, p.y);
    call("move_to", {3, 4});
    record();
    shapes::fill_spans_screen(driver(), t);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 0, 5, 719, 5}, {Prim::Solid, 70, 6, 80, 6}}));
    EXPECT_EQ(cur(), std::pair(3, 4));

    // A negative origin: the table starts at the row that lands on screen row 0.
    window(0, 0, 719, 2000, 0, -600);
    SpanTable below(driver());
    below.widen(10, 599);
    below.widen(10, 600);
    below.widen(12, 1327);
    below.widen(14, 1328);
    log().clear();
    shapes::fill_spans_screen(driver(), below);
    EXPECT_EQ(log(), (std::vector<PrimCall>{{Prim::Solid, 10, 0, 10, 0}, {Prim::Solid, 12, 727, 12, 727}}));
}

// Both fill-outs against their rows drawn one at a time: the logical one as
// the line entry draws each row inside the window, the screen one as
// solid_line draws each row clipped to the window, moved by the origin and
// cut to the display. Random rows in random windows, origins and modes leave
// the same display and position, and the rows in the WorkBuffer (at zoom 1:
// zoomed_rows_test.cpp holds the zoomed fill-outs).
TEST_F(SpanTableTest, FillOutsDrawTheirRowsOneAtATime) {
    RandomCases cases(9, 600);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    while (cases.next()) {
        const int n = cases.number();
        const bool logical = n % 2 == 0;
        const int xmin = pick(-200, 700), xmax = xmin + pick(-3, n % 3 == 0 ? 1000 : 300);
        const int ymin = pick(-100, 700), ymax = ymin + pick(0, 900);
        const int ox = n % 4 == 0 ? pick(-300, 700) : pick(0, 100), oy = pick(-200, 727);
        window(xmin, ymin, xmax, ymax, ox, oy);
        call(n % 3 == 1 ? "set_xor_mode" : "set_or_mode");
        SpanTable t(driver());
        for (int i = 0; i < t.rows().count; ++i)
            if (pick(0, 3) != 0)
                for (int j = pick(1, 2); j > 0; --j)
                    t.widen(int16_t(pick(xmin - 300, xmax + 300)), int16_t(t.rows().first_y + i));
        const std::span<uint8_t> wb = driver::work_buffer(driver()).bytes();
        std::fill(wb.begin(), wb.end(), 0xAB);
        clear_display();
        call("move_to", {7, 8});
        logical ? shapes::fill_spans_logical(driver(), t) : shapes::fill_spans_screen(driver(), t);
        const std::vector<uint8_t> drawn(display().begin(), display().end());
        const std::pair<int, int> drawn_cur = cur();
        for (int i = 0; i < t.rows().count; ++i) ASSERT_EQ(table_row(i), (std::pair<int, int>(t.min_x(i), t.max_x(i))));
        ASSERT_EQ(wb[size_t(t.rows().count) * shapes::kSpanEntryBytes], 0xAB);

        clear_display();
        call("move_to", {7, 8});
        for (uint32_t i = 0; i < uint32_t(t.rows().count); ++i) {
            if (!t.row_inside(i, driver().state)) continue;
            if (logical) {
                const int y = t.rows().first_y + int(i);
                call("line", {t.min_x(i), y, t.max_x(i), y});
                continue;
            }
            const int sa = std::max<int>(t.min_x(i), xmin) + ox - xmin,
                      sb = std::min<int>(t.max_x(i), xmax) + ox - xmin;
            if (sa > 719 || sb < 0 || sa > sb) continue;  // sa > sb: an inverted window
            driver().raster->solid_line(driver::display(driver()), uint16_t(std::max(sa, 0)),
                                        uint16_t(t.rows().first_screen_row + int(i)), uint16_t(std::min(sb, 719)),
                                        uint16_t(t.rows().first_screen_row + int(i)));
        }
        ASSERT_TRUE(std::equal(drawn.begin(), drawn.end(), display().begin()))
            << n << ": window " << xmin << ".." << xmax << " origin " << ox << "," << oy;
        ASSERT_EQ(drawn_cur, cur()) << n;
    }
}

// The fill-out for a table whose rows all lie inside the window against the
// one that clips, at zoom 1: random windows whose columns land on the display, tables of
// a figure's rows each with something inside, both modes over a patterned
// display and WorkBuffer.
TEST_F(SpanTableTest, InsideScreenFillAsTheClippingOne) {
    RandomCases cases(12, 400);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> pattern(display().size()), work(driver::kWorkBufferBytes);
    for (uint8_t& byte : pattern) byte = uint8_t(pick(0, 255));
    for (uint8_t& byte : work) byte = uint8_t(pick(0, 255));
    const std::span<uint8_t> wb = driver::work_buffer(driver()).bytes();
    while (cases.next()) {
        const int n = cases.number();
        const int width = pick(0, 719), ox = pick(0, 719 - width);
        // Logical columns anywhere in the 16-bit range but its two ends.
        const int xmin = n % 4 == 0 ? pick(-32767, 32766 - width) : pick(-100, 800);
        const int ymin = pick(-800, 800), oy = pick(-300, 727);
        window(xmin, ymin, xmin + width, ymin + pick(0, 900), ox, oy);
        call(n % 2 ? "set_xor_mode" : "set_or_mode");
        const shapes::SpanRows all = shapes::span_rows(driver().state);
        if (all.count == 0) continue;
        const int top = all.first_y + pick(0, all.count - 1), bottom = std::min(top + pick(0, 80), all.last_y);
        SpanTable t(driver(), top, bottom);
        for (uint32_t i = 0; i < uint32_t(t.rows().count); ++i) {
            const int a = pick(xmin, xmin + width), b = pick(xmin, xmin + width);
            t.widen_row(i, int16_t(std::min(a, b)), int16_t(std::max(a, b)));
        }
        std::copy(pattern.begin(), pattern.end(), display().begin());
        std::copy(work.begin(), work.end(), wb.begin());
        shapes::fill_spans_screen_inside(driver(), t);
        const std::vector<uint8_t> drawn(display().begin(), display().end()), table(wb.begin(), wb.end());
        std::copy(pattern.begin(), pattern.end(), display().begin());
        std::copy(work.begin(), work.end(), wb.begin());
        shapes::fill_spans_screen(driver(), t);
        ASSERT_TRUE(std::equal(drawn.begin(), drawn.end(), display().begin()))
            << n << ": window from " << xmin << " rows " << top << ".." << bottom;
        ASSERT_TRUE(std::equal(table.begin(), table.end(), wb.begin())) << n;
    }
}

}  // namespace
}  // namespace cpt::test
