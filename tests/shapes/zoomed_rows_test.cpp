// The SpanTable's figures at a zoom divisor other than 1: the logical rows
// gathered onto the screen rows they land on, each drawn once.
#include <random>

#include "cptdrv/shapes/span_table.h"
#include "shapes_fixture.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using shapes::SpanTable;

class ZoomedRows : public ShapesTest {};

// The rows of both fill-outs at zoom 2: rows 0 and 1 share screen row 5, the
// span from the least to the greatest x of the two; ends mapped through the
// ZoomMap, moved by the origin and cut to the display. The WorkBuffer holds
// one row a screen row of the window.
TEST_F(ZoomedRows, RowsLandingOnOneScreenRowAreOneSpan) {
    window(0, 0, 1439, 1455, 10, 5);
    call("set_zoom", {2});
    const auto fill = [&](bool logical) {
        SpanTable t(driver(), 0, 727);
        t.widen_span(4, 9, 0);
        t.widen_span(0, 3, 1);
        t.widen(101, 3);
        t.widen(3000, 4);  // right of the window: nothing
        t.widen_span(-5, 2, 700);
        call("move_to", {7, 8});
        record();
        logical ? shapes::fill_spans_logical(driver(), t) : shapes::fill_spans_screen(driver(), t);
    };
    fill(false);
    EXPECT_EQ(log(), (std::vector<PrimCall>{
                         {Prim::Solid, 10, 5, 14, 5}, {Prim::Solid, 60, 6, 60, 6}, {Prim::Solid, 10, 355, 11, 355}}));
    EXPECT_EQ(cur(), std::pair(7, 8));
    EXPECT_EQ(table_row(0), std::pair(0, 9));
    EXPECT_EQ(table_row(1), std::pair(101, 101));
    EXPECT_EQ(table_row(2), std::pair(1441, -2));
    EXPECT_EQ(table_row(350), std::pair(-5, 2));
    fill(true);  // through the line entry, which plots a one-pixel line as a pixel
    EXPECT_EQ(log(), (std::vector<PrimCall>{
                         {Prim::Solid, 10, 5, 14, 5}, {Prim::Pixel, 60, 6}, {Prim::Solid, 10, 355, 11, 355}}));
    EXPECT_EQ(cur(), std::pair(2, 700));  // the right end of the lowest logical row
}

// Thick arcs and slanted filled wide lines at zoom 2, 3 and 4, in both modes,
// against the same figure drawn at zoom 1: each screen row shows, from the
// least to the greatest x divided by the zoom, the logical rows that land on
// it. The zoomed window's rows land on the lower part of the screen, so a
// figure lower than 728 rows below the window's top is drawn all the same.
TEST_F(ZoomedRows, FiguresAreTheirZoomOneRowsGatheredOntoScreenRows) {
    RandomCases cases(23, 400);
    std::mt19937& rng = cases.rng();
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    while (cases.next()) {
        const int n = cases.number();
        const int zoom = pick(2, 4), top = pick(-300, 300);
        const int bottom_row = 727 - 727 / zoom;  // the window's top lands here
        const bool arc = n % 2 == 0;
        std::vector<int> args;
        if (arc) {
            const int cx = pick(-50, 770), cy = top + pick(-50, 780), r = pick(1, 200);
            args = {
                cx, cy,         cx + pick(-300, 300), cy + pick(-300, 300), cx + pick(-300, 300), cy + pick(-300, 300),
                r,  pick(0, 30)};
        } else {
            const int len = pick(0, 3) == 0 ? 600 : 80;
            const int x1 = pick(-50, 770), y1 = top + pick(-50, 780);
            const int x2 = x1 + pick(-len, len), y2 = y1 + pick(-len, len);
            if (x1 == x2 || y1 == y2 || std::abs(x2 - x1) == std::abs(y2 - y1)) continue;
            args = {x1, y1, x2, y2, pick(1, 40), 1};
        }
        const char* entry = arc ? "thick_arc" : "wide_line";

        call("set_or_mode");
        call("set_zoom", {1});
        window(0, top, 719, top + 727);
        clear_display();
        call("move_to", {7, 8});
        call(entry, args);
        const std::pair<int, int> zoom1_cur = cur();
        std::map<int, std::pair<int, int>> expected;
        for (const auto& [y, ext] : row_extents()) {
            auto [it, fresh] = expected.try_emplace(bottom_row + y / zoom, ext.first / zoom, ext.second / zoom);
            if (!fresh)
                it->second = {std::min(it->second.first, ext.first / zoom),
                              std::max(it->second.second, ext.second / zoom)};
        }
        Pixels want;
        for (const auto& [y, ext] : expected)
            for (int x = ext.first; x <= ext.second; ++x) want.insert({x, y});

        call(n % 3 == 0 ? "set_xor_mode" : "set_or_mode");
        call("set_zoom", {zoom});
        window(0, top, 719, top + 727, 0, bottom_row);
        clear_display();
        call("move_to", {7, 8});
        call(entry, args);
        ASSERT_EQ(lit(), want) << n << ": zoom " << zoom << ' ' << entry;
        ASSERT_EQ(cur(), arc ? zoom1_cur : std::pair(args[2], args[3])) << n;
    }
}

}  // namespace
}  // namespace cpt::test
