// Sized text: the choice of font, scaling, columns, overbars, the marker of
// the alternate symbols, and the current position back at the start.
#include <gtest/gtest.h>

#include <string>

#include "support/recording_raster.h"
#include "text/stroke_font.h"
#include "text/stroke_word.h"
#include "text_fixture.h"

namespace cpt::test {
namespace {

class StrokeText : public TextTest {
protected:
    void sized(std::string_view s, int x, int y, int size) { call("text_pstr_sized", cat(ptr(pstr(s)), {x, y, size})); }
    void sized_rel(std::string_view s, int dx, int dy, int size) {
        call("text_pstr_sized_rel", cat(ptr(pstr(s)), {dx, dy, size}));
    }
    void marker() { call("text_pstr_sized", cat(ptr(host.place(std::vector<uint8_t>{0, 0xFF})), {0, 0, 2})); }

    // What a list draws at (x, y) and scale when its strokes go straight to
    // line, at zoom 1 and origin 0 with the window the whole display.
    Pixels list_pixels(const uint16_t* list, int x, int y, int scale) {
        const std::vector<uint8_t> saved(display().begin(), display().end());
        std::fill(display().begin(), display().end(), 0);
        for (; *list != text::kStrokeEnd; ++list) {
            const text::StrokeStep s = text::decode_stroke(*list);
            if (s.pen) call("line", {x, y, x + s.dx * scale, y + s.dy * scale});
            x += s.dx * scale;
            y += s.dy * scale;
        }
        Pixels p = lit();
        std::copy(saved.begin(), saved.end(), display().begin());
        return p;
    }
    static Pixels joined(const std::vector<Pixels>& parts) {
        Pixels all;
        for (const Pixels& p : parts) all.insert(p.begin(), p.end());
        return all;
    }
    bool glyphs_used() {
        for (const PrimCall& c : raster_log())
            if (c.prim == Prim::Glyph) return true;
        return false;
    }
    void record() {
        raster_log().clear();
        driver().raster = &kRecordingOps;
    }
};

TEST_F(StrokeText, SizeThreeAIsTwelveWideTwentyOneHighAndAdvancesTwentyFour) {
    sized("AA", 100, 100, 3);
    EXPECT_EQ(cur(), std::pair(100, 100));
    const Pixels a = list_pixels(text::stroke_list('A'), 100, 100, 3);
    EXPECT_EQ(a.begin()->first, 100);
    EXPECT_EQ(a.rbegin()->first, 112);
    int top = 1000, bottom = 0;
    for (auto [x, y] : a) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 79);
    EXPECT_EQ(bottom, 100);
    EXPECT_EQ(lit(), joined({a, list_pixels(text::stroke_list('A'), 124, 100, 3)}));
}

TEST_F(StrokeText, NegativeSizeStandsTheCharactersInAColumn) {
    sized("ABC", 100, 100, -2);
    EXPECT_EQ(cur(), std::pair(100, 100));
    EXPECT_EQ(lit(), joined({list_pixels(text::stroke_list('A'), 100, 100, 2),
                             list_pixels(text::stroke_list('B'), 100, 120, 2),
                             list_pixels(text::stroke_list('C'), 100, 140, 2)}));
}

TEST_F(StrokeText, SymbolsMoveTheFollowingCharacters) {
    sized(std::string("\x13") + "A", 10, 50, 1 + 1);  // the pulse ends 36 to the right at size 2
    EXPECT_EQ(lit(), joined({list_pixels(text::stroke_list(0x13), 10, 50, 2),
                             list_pixels(text::stroke_list('A'), 46, 50, 2)}));
}

TEST_F(StrokeText, ChoiceOfFont) {
    struct Case {
        std::string text;
        int zoom, size;
        bool bitmap;
    };
    const Case cases[] = {
        {"AB", 1, 1, true},  {"AB", 2, 1, false}, {"AB", 1, 2, false}, {"AB", 2, 2, false},
        {"\x05", 1, 1, false}, {" ", 1, 1, false}, {"A", 1, 1, true},   {"\x05" "A", 1, 1, true},
        {"!", 1, 1, true},   {"\xA0", 1, 1, true}, {"AB", 1, -1, false},
    };
    for (const Case& c : cases) {
        call("set_zoom", {c.zoom});
        record();
        sized(c.text, 40, 40, c.size);
        EXPECT_EQ(glyphs_used(), c.bitmap) << "'" << c.text << "' zoom " << c.zoom << " size " << c.size;
        EXPECT_EQ(cur(), std::pair(40, 40));
    }
    call("set_zoom", {1});
    std::fill(display().begin(), display().end(), 0);
    sized("\x05", 40, 40, 1);
    EXPECT_EQ(lit(), list_pixels(text::stroke_list(0x05), 40, 40, 1)) << "the wedge at scale 1";
}

TEST_F(StrokeText, MarkerSelectsOneAlternateSymbol) {
    const Pixels le = list_pixels(text::alt_stroke_list(0x16), 60, 60, 2);
    ASSERT_FALSE(le.empty());
    marker();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(driver().alt_symbol_flag, 1);
    call("move_to", {50, 50});
    sized_rel("\x16", 10, 10, 2);
    EXPECT_EQ(lit(), le) << "less-than-or-equal";
    EXPECT_EQ(cur(), std::pair(60, 60));
    sized_rel("\x16", 0, 0, 2);
    EXPECT_EQ(lit(), le) << "the flag was used up: the blank";

    marker();
    sized("A\x16", 200, 60, 2);  // A from StrokeIndex uses the flag up
    sized("\x16", 300, 60, 2);
    EXPECT_EQ(lit(), joined({le, list_pixels(text::stroke_list('A'), 200, 60, 2)}));

    marker();
    sized("AB", 10, 300, 1);  // handed to the bitmap font: cleared
    EXPECT_EQ(driver().alt_symbol_flag, 0);
    marker();
    call("text_pstr", cat(ptr(pstr("AB")), {10, 400}));  // bitmap entries leave it alone
    EXPECT_EQ(driver().alt_symbol_flag, 1);
    sized("AB", 10, 500, 0);  // size 0 draws nothing and still clears it
    EXPECT_EQ(driver().alt_symbol_flag, 0);
    marker();
    sized_rel(std::string(1, '\0') + "\xFF", 0, 0, 2);  // no marker test in the relative entry
    EXPECT_EQ(driver().alt_symbol_flag, 0);
}

TEST_F(StrokeText, OverbarAtZoomTwo) {
    call("set_clip", {0, 0, 1439, 1455});
    call("set_zoom", {2});
    record();
    sized("\xC1", 100, 100, 1);
    ASSERT_FALSE(raster_log().empty());
    EXPECT_EQ(raster_log()[0], (PrimCall{Prim::Solid, 50, 46, 54, 46})) << "(100, 92) to (108, 92), halved";
    std::vector<PrimCall> a = raster_log();
    a.erase(a.begin());
    record();
    sized("A", 100, 100, 1);
    EXPECT_EQ(raster_log(), a);
}

TEST_F(StrokeText, CstrSizedCopiesAndKeepsThePosition) {
    call("text_cstr_sized", cat(cat({5}, ptr(cstr(""))), {30, 40, 2}));
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur(), std::pair(30, 40));
    call("text_cstr_sized", cat(cat({1}, ptr(cstr("\xFFxyz"))), {30, 40, 2}));  // leaves FFh in the buffer
    call("text_cstr_sized", cat(cat({5}, ptr(cstr(""))), {30, 40, 2}));
    EXPECT_EQ(driver().alt_symbol_flag, 0) << "an empty copy is never the marker";
    std::fill(display().begin(), display().end(), 0);
    call("move_to", {100, 100});
    call("text_cstr_sized_rel", cat(cat({0}, ptr(cstr("HI"))), {-50, 0, 2}));
    EXPECT_EQ(cur(), std::pair(50, 100));
    EXPECT_EQ(lit(), list_pixels(text::stroke_list('H'), 50, 100, 2)) << "max_len 0 takes one character";
}

TEST_F(StrokeText, WrappingSizesStayBoundedAndReturnToTheStart) {
    const std::string many(255, 'W');
    for (int size : {32767, -32768, 4681, -1000}) {
        call("move_to", {7, 9});
        call("text_cstr_sized_rel", cat(cat({300}, ptr(cstr(many))), {0, 0, size}));
        EXPECT_EQ(cur(), std::pair(7, 9)) << size;
    }
}

}  // namespace
}  // namespace cpt::test
