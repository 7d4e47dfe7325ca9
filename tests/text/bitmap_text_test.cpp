// Bitmap text: the glyph writer's placement in both modes, the clipping of
// whole strings and single characters, the copy of NUL-terminated strings, and
// the current position.
#include <gtest/gtest.h>

#include <string>

#include "cptdrv/text/bitmap_text.h"
#include "text_fixture.h"

namespace cpt::test {
namespace {

class BitmapText : public TextTest {};

TEST_F(BitmapText, GlyphRowsGoUpFromTheBaselineAtAnyColumn) {
    for (int sx : {0, 13, 16, 711, 712}) {
        std::fill(display().begin(), display().end(), 0);
        text::draw_glyph(driver(), 'A', uint16_t(sx), 20);
        EXPECT_EQ(picture(display(), sx, 13, 8, 8), rows({"..###...", ".#...#..", "#.....#.", "#.....#.", "#######.",
                                                          "#.....#.", "#.....#.", "........"}))
            << "sx " << sx;
        EXPECT_EQ(lit(), glyph_pixels("A", sx, 20));
    }
}

TEST_F(BitmapText, OverbarOnRowNineAboveTheBaselineAndControlCodesDrawNothing) {
    text::draw_glyph(driver(), 0xC1, 21, 40);
    EXPECT_EQ(lit(), glyph_pixels("\xC1", 21, 40));
    for (int x = 21; x < 29; ++x) {
        EXPECT_TRUE(pixel(x, 31));
        EXPECT_FALSE(pixel(x, 32)) << "row sy - 8 stays clear";
    }
    std::fill(display().begin(), display().end(), 0);
    for (uint8_t c : {0x85, 0x09, 0x00, 0x1F}) text::draw_glyph(driver(), c, 21, 40);
    EXPECT_TRUE(lit().empty());
}

TEST_F(BitmapText, XorModeComplementsAndTwiceRestores) {
    call("fill_rect", {0, 0, 100, 50});
    const std::vector<uint8_t> before(display().begin(), display().end());
    call("set_xor_mode");
    const platform::FarPtr s = pstr("Xor \xC7");
    call("text_pstr", cat(ptr(s), {3, 30}));
    EXPECT_FALSE(pixel(3, 30 - 1)) << "the X's bottom-left pixel is complemented";
    EXPECT_TRUE(pixel(7, 30 - 1)) << "dark font pixels leave the display alone";
    call("text_pstr", cat(ptr(s), {3, 30}));
    EXPECT_EQ(std::vector<uint8_t>(display().begin(), display().end()), before);
}

TEST_F(BitmapText, PstrDrawsAtTheMappedPositionAndKeepsTheCurrentPosition) {
    call("set_clip", {100, 200, 700, 700});
    call("set_origin", {10, 20});
    call("move_to", {5, 5});
    call("text_pstr_rel", cat(ptr(pstr("Hi\tthere")), {150, 295}));
    EXPECT_EQ(cur(), std::pair(155, 300));
    EXPECT_EQ(lit(), glyph_pixels("Hi\tthere", 155 - 100 + 10, 300 - 200 + 20));
}

TEST_F(BitmapText, NothingAtZoomOtherThanOne) {
    call("set_zoom", {2});
    call("text_pstr", cat(ptr(pstr("AB")), {40, 40}));
    call("text_cstr", cat(cat({10}, ptr(cstr("AB"))), {50, 60}));
    EXPECT_EQ(cur(), std::pair(50, 60));
    call("text_cstr_rel", cat(cat({10}, ptr(cstr("AB"))), {1, 2}));
    EXPECT_EQ(cur(), std::pair(51, 62));
    EXPECT_TRUE(lit().empty());
}

TEST_F(BitmapText, VerticalClippingIsAllOrNothing) {
    call("set_clip", {0, 100, 719, 200});
    const platform::FarPtr s = pstr("Top");
    call("text_pstr", cat(ptr(s), {0, 106}));  // cell top 99: one row above the window
    EXPECT_TRUE(lit().empty());
    call("text_pstr", cat(ptr(s), {0, 201}));  // baseline one row below
    EXPECT_TRUE(lit().empty());
    call("text_pstr", cat(ptr(s), {0, 107}));  // cell top on clip_ymin
    EXPECT_EQ(lit(), glyph_pixels("Top", 0, 7));
}

TEST_F(BitmapText, HorizontalClippingSkipsOnTheLeftAndStopsOnTheRight) {
    struct Case {
        int xmin, xmax, x;
        std::string drawn;  // the characters drawn, as a string starting at drawn_x
        int drawn_x;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    const Case cases[] = {
        {0, 100, 0, twenty.substr(0, 12), 0},    // 88 + 8 <= 100, 96 + 8 > 100
        {0, 96, 0, twenty.substr(0, 12), 0},     // the cell at 88 ends one unit inside 96
        {0, 100, -16, twenty.substr(2, 12), 0},  // two skipped, the third at x 0
        {0, 719, -161, "", 0},                   // x + 8 * 20 < clip_xmin: refused
        {0, 100, 101, "", 0},                    // x > clip_xmax: refused
        {20, 100, 14, twenty.substr(1, 9), 22},  // A at 14 skipped; J at 86 is the last, 94 + 8 > 100
    };
    for (const Case& c : cases) {
        std::fill(display().begin(), display().end(), 0);
        call("set_clip", {c.xmin, 0, c.xmax, 727});
        call("text_pstr", cat(ptr(pstr(twenty)), {c.x, 50}));
        EXPECT_EQ(lit(), glyph_pixels(c.drawn, c.drawn_x - c.xmin, 50)) << "x " << c.x;
    }
}

TEST_F(BitmapText, CstrTakesAtMostMaxLenPlusOneCharacters) {
    struct Case {
        int max_len;
        std::string text;
        size_t taken;
    };
    const std::string long_text(300, 'w');
    const Case cases[] = {
        {3, "SIXLET", 4},        {3, "ab", 2},   {0, "xyz", 1},      {300, long_text, 255},
        {32767, long_text, 255}, {-1, "xyz", 1}, {-32768, "xyz", 1},
    };
    for (const Case& c : cases) {
        call("text_cstr", cat(cat({c.max_len}, ptr(cstr(c.text))), {0, 700}));
        EXPECT_EQ(driver().text_buffer[0], c.taken) << "max_len " << c.max_len;
        EXPECT_EQ(std::string(driver().text_buffer.begin() + 1, driver().text_buffer.begin() + 1 + c.taken),
                  c.text.substr(0, c.taken));
    }
    std::fill(display().begin(), display().end(), 0);
    call("text_cstr", cat(cat({3}, ptr(cstr("SIXLET"))), {8, 10}));
    EXPECT_EQ(lit(), glyph_pixels("SIXL", 8, 10));
}

TEST_F(BitmapText, LogicalXWrappingPast32767SkipsOnlyTheCellsLeftOfTheWindow) {
    // The third cell ends at 32767 + 1, which wraps to -32768 and passes the
    // right-edge test; the fourth starts at -32768, left of the window.
    call("set_clip", {-32760, 0, 32767, 727});
    call("set_origin", {40, 0});
    call("text_pstr", cat(ptr(pstr("ABCDEF")), {32744, 50}));
    EXPECT_EQ(lit(), glyph_pixels("ABC EF", 8, 50));
}

TEST_F(BitmapText, StringOffsetsWrapWithinTheirSegment) {
    const platform::FarPtr at{0xFFFE, host.host_segment()};
    pc.memory().write8(at, 3);
    for (uint16_t i = 1; i <= 3; ++i) pc.memory().write8(at + i, uint8_t('A' + i - 1));  // FFFFh, 0000h, 0001h
    call("text_pstr", cat(ptr(at), {16, 40}));
    EXPECT_EQ(lit(), glyph_pixels("ABC", 16, 40));
}

TEST_F(BitmapText, CellsOffTheDisplayAreDroppedWhole) {
    // A window mapped partly beyond the display's right and top edges.
    call("set_clip", {0, 0, 2000, 2000});
    call("set_origin", {700, 0});
    call("text_pstr", cat(ptr(pstr("ABCD")), {5, 8}));  // cells at 705, 713, ...; baseline row 8
    EXPECT_EQ(lit(), glyph_pixels("A", 705, 8));
    std::fill(display().begin(), display().end(), 0);
    call("set_origin", {0, 0});
    call("text_pstr", cat(ptr(pstr("\xC1\xC2")), {0, 7}));  // bars on rows -2: left out
    EXPECT_EQ(lit(), glyph_pixels("AB", 0, 7));
    call("set_origin", {0, 720});
    call("text_pstr", cat(ptr(pstr("low")), {0, 100}));  // baseline far below the last row
    EXPECT_EQ(lit(), glyph_pixels("AB", 0, 7));
}

}  // namespace
}  // namespace cpt::test
