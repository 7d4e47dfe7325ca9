// Entry 17, thick_arc: the figure, its side rules and rejections, where it
// leaves the current position, and its SpanTable in the WorkBuffer.
#include "cptdrv/shapes/thick_arc.h"
#include "shapes_fixture.h"

namespace cpt::test {
namespace {

class ThickArc : public ShapesTest {
protected:
    // thick_arc through the far-call path.
    void arc(int cx, int cy, int sx, int sy, int ex, int ey, int radius, int width) {
        call("thick_arc", {cx, cy, sx, sy, ex, ey, radius, width});
    }
};

// r = 2, width 3 (R = 4), the right half ring from straight above to straight
// below: corners (1, -2), (1, -4), (1, 2), (1, 4); circle x per row from
// arc_sqrt(rho^2 - y^2).
TEST_F(ThickArc, SmallRightHalfRing) {
    arc(10, 10, 10, 0, 10, 20, 2, 3);
    EXPECT_EQ(region(8, 5, 9, 11), rows({
                                       ".........",
                                       "...#.....",
                                       "...###...",
                                       "...####..",
                                       "....###..",
                                       "....###..",
                                       "....###..",
                                       "...####..",
                                       "...###...",
                                       "...#.....",
                                       ".........",
                                   }));
    EXPECT_EQ(cur(), std::pair(11, 14));
    // The table lies in the WorkBuffer, one row per window row from clip_ymin.
    EXPECT_EQ(table_row(5), std::pair(721, -2));
    EXPECT_EQ(table_row(6), std::pair(11, 11));
    EXPECT_EQ(table_row(8), std::pair(11, 14));
    EXPECT_EQ(table_row(10), std::pair(12, 14));
    EXPECT_EQ(table_row(14), std::pair(11, 11));
}

struct SideCase {
    const char* name;
    int sx, sy, ex, ey;              // start and end points; centre (300, 300), r 50, width 11
    int min_x, max_x, min_y, max_y;  // bounding box of what is lit; min_x > max_x: nothing
    std::pair<int, int> cur;
};

TEST_F(ThickArc, SideRulesRejectionsAndThePositionLeft) {
    const SideCase cases[] = {
        {"start above, end below: right half", 300, 200, 300, 400, 301, 360, 240, 360, {301, 360}},
        {"start below, end above: left half", 300, 400, 300, 200, 240, 299, 240, 360, {299, 360}},
        {"the same point on the vertical: right side", 300, 200, 300, 200, 301, 301, 240, 250, {301, 250}},
        {"start at the centre: from the horizontal", 300, 300, 300, 400, 301, 360, 300, 360, {301, 360}},
        {"one ray: the stroke between the circles", 400, 300, 500, 300, 350, 360, 300, 300, {360, 300}},
        {"start left, end right: nothing", 200, 250, 400, 250, 1, 0, 0, 0, {7, 8}},
        {"start right, end left: nothing", 400, 250, 200, 250, 1, 0, 0, 0, {7, 8}},
    };
    for (const SideCase& c : cases) {
        clear_display();
        call("move_to", {7, 8});
        arc(300, 300, c.sx, c.sy, c.ex, c.ey, 50, 11);
        const Pixels p = lit();
        if (c.min_x > c.max_x) {
            EXPECT_TRUE(p.empty()) << c.name;
        } else {
            ASSERT_FALSE(p.empty()) << c.name;
            int x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
            for (const auto& [x, y] : p) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            EXPECT_EQ(std::vector({x0, x1, y0, y1}), std::vector({c.min_x, c.max_x, c.min_y, c.max_y})) << c.name;
        }
        EXPECT_EQ(cur(), c.cur) << c.name;
    }
}

// Nothing is drawn and nothing changes: no radius, an outer radius of 0 or
// less after the width is made odd, or a ring wholly beyond one side.
TEST_F(ThickArc, EarlyRejectionChangesNothing) {
    const std::vector<std::vector<int>> cases = {
        {300, 300, 300, 200, 300, 400, 0, 11},  {300, 300, 300, 200, 300, 400, -5, 11},
        {300, 300, 300, 200, 300, 400, 5, -6},   // width -5: R = -1
        {800, 300, 800, 200, 800, 400, 50, 11},  // cx - R > clip_xmax
        {300, -61, 300, -71, 300, -51, 50, 11},  // cy + R < clip_ymin
    };
    window(0, 0, 719, 727);
    for (const std::vector<int>& c : cases) {
        call("move_to", {7, 8});
        std::fill(driver::work_buffer(driver()).bytes().begin(), driver::work_buffer(driver()).bytes().end(), 0x5A);
        call("thick_arc", c);
        EXPECT_TRUE(lit().empty()) << c[6] << " " << c[7];
        EXPECT_EQ(cur(), std::pair(7, 8));
        EXPECT_EQ(driver::work_buffer(driver()).bytes()[0], 0x5A);
    }
}

TEST_F(ThickArc, WidthsAreMadeOddAndANegativeWidthStillDrawsTheRing) {
    const auto drawn = [&](std::vector<int> args) {
        clear_display();
        call("thick_arc", args);
        return std::vector<uint8_t>(display().begin(), display().end());
    };
    const auto w2 = drawn({300, 300, 400, 250, 350, 400, 40, 2});
    EXPECT_EQ(w2, drawn({300, 300, 400, 250, 350, 400, 40, 3}));
    EXPECT_NE(w2, drawn({300, 300, 400, 250, 350, 400, 40, 1}));
    // Width -21: R = 60 - 21 - 1 = 38, the ring from 38 to 60 all the same.
    const auto negative = drawn({300, 300, 400, 250, 350, 400, 60, -21});
    EXPECT_EQ(negative, drawn({300, 300, 400, 250, 350, 400, 38, 23}));
    // ...but rejected by R: the window starts right of cx + 38.
    window(340, 0, 719, 727);
    clear_display();
    call("thick_arc", {300, 300, 400, 250, 400, 350, 60, -21});
    EXPECT_TRUE(lit().empty());
    call("thick_arc", {300, 300, 400, 250, 400, 350, 38, 23});
    EXPECT_FALSE(lit().empty());
}

// Start points far out, where the squared length leaves arc_sqrt's range,
// keep their direction.
TEST_F(ThickArc, FarStartPointKeepsItsDirection) {
    const auto drawn = [&](int sx, int sy) {
        clear_display();
        arc(300, 300, sx, sy, 300, 400, 50, 11);
        return std::vector<uint8_t>(display().begin(), display().end());
    };
    EXPECT_EQ(drawn(300 + 30000, 300 - 30000), drawn(300 + 15000, 300 - 15000));
    EXPECT_EQ(drawn(300 + 32000, 300), drawn(301, 300));
}

// With the window's columns all on the display the rows go to the display in
// one call; otherwise each row goes through the line entry. Both draw alike.
TEST_F(ThickArc, RowsDrawAlikeWhetherOrNotTheWindowFitsTheDisplay) {
    for (std::vector<int> a :
         {std::vector<int>{300, 300, 300, 200, 300, 400, 50, 11}, std::vector<int>{300, 300, 200, 250, 250, 300, 40, 7},
          std::vector<int>{10, 300, 10, 200, 10, 400, 60, 5}}) {
        window(0, 0, 719, 727);
        clear_display();
        record();
        call("thick_arc", a);
        const std::vector<PrimCall> calls = log();
        const std::vector<uint8_t> fits(display().begin(), display().end());
        const std::pair<int, int> fits_cur = cur();
        window(0, 0, 1000, 727);
        clear_display();
        call("thick_arc", a);
        EXPECT_TRUE(std::equal(fits.begin(), fits.end(), display().begin())) << a[0] << "," << a[2];
        EXPECT_EQ(cur(), fits_cur);
        EXPECT_FALSE(calls.empty());
    }
}

// At zoom 2 the arc reaches every row the window shows, not only the 728
// logical rows below its top, and the position ends on its lowest logical row.
TEST_F(ThickArc, AtZoomTheArcReachesEveryScreenRowOfTheWindow) {
    window(0, 0, 1439, 1455);
    call("set_zoom", {2});
    arc(700, 700, 700, 600, 700, 800, 50, 11);  // rows 640 .. 760
    int lowest = -1;
    for (const auto& [x, y] : lit()) lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, 380);
    EXPECT_EQ(cur(), std::pair(701, 760));
}

// Two logical rows land on each screen row at zoom 2; each screen row is drawn
// once, so XOR mode complements every pixel of the arc once, as OR sets it.
TEST_F(ThickArc, XorAtZoomComplementsEachPixelOnce) {
    call("set_zoom", {2});
    // The stroke on the ray straight up: column cx + 1, rows cy - 60 .. cy - 50.
    arc(300, 300, 300, 200, 300, 200, 50, 11);
    Pixels expected;
    for (int y = 120; y <= 125; ++y) expected.insert({150, y});
    EXPECT_EQ(lit(), expected);
    clear_display();
    call("set_xor_mode");
    arc(300, 300, 300, 200, 300, 200, 50, 11);
    EXPECT_EQ(lit(), expected);
}

// The table overwrites the start of the WorkBuffer, so a later restore_area
// writes back what the table left there.
TEST_F(ThickArc, RestoreAreaAfterAnArcWritesBackTheTable) {
    call("save_area", {0, 700, 719, 700});
    arc(10, 10, 10, 0, 10, 20, 2, 3);
    call("restore_area");
    const driver::WorkBuffer wb = driver::work_buffer(driver());
    for (size_t i = 0; i < raster::kRowBytes; ++i) ASSERT_EQ(display()[700 * 90 + i], wb.bytes()[i]) << i;
    // Row 0 of the table: the empty value (721, -2).
    EXPECT_EQ(display()[700 * 90 + 0], 0xD1);
    EXPECT_EQ(display()[700 * 90 + 1], 0x02);
    EXPECT_EQ(display()[700 * 90 + 2], 0xFE);
    EXPECT_EQ(display()[700 * 90 + 3], 0xFF);
}

// Before the display is attached there is no WorkBuffer: the arc is not drawn.
class ThickArcUnattached : public GeometryTest {};

TEST_F(ThickArcUnattached, WithoutAWorkBufferNothingIsDrawn) {
    call("set_clip", {0, 0, 719, 727});
    call("move_to", {7, 8});
    const std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());
    call("thick_arc", {10, 10, 10, 0, 10, 20, 2, 3});
    EXPECT_EQ(cur(), std::pair(7, 8));
    const auto now = pc.memory().all();
    const size_t display_base = size_t(platform::kDisplaySegment) << 4;
    for (size_t i = display_base; i < display_base + raster::kDisplayBytes; ++i) ASSERT_EQ(now[i], before[i]) << i;
}

}  // namespace
}  // namespace cpt::test
