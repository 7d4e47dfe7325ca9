// Sized text: the choice of font, scaling, columns, overbars, the marker of
// the alternate symbols, and the current position back at the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/text/stroke_font.h"
#include "cptdrv/text/stroke_text.h"
#include "cptdrv/text/stroke_word.h"
#include "support/random_cases.h"
#include "support/recording_raster.h"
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
        {"AB", 1, 1, true},
        {"AB", 2, 1, false},
        {"AB", 1, 2, false},
        {"AB", 2, 2, false},
        {"\x05", 1, 1, false},
        {" ", 1, 1, false},
        {"A", 1, 1, true},
        {"\x05"
         "A",
         1, 1, true},
        {"!", 1, 1, true},
        {"\xA0", 1, 1, true},
        {"AB", 1, -1, false},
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

// The plain path of a stroke string: every stroke, the overbar's too, a
// line_rel from the pen, with the scaling, column steps and symbol choice
// written out again here.
void plain_stroke_string(driver::Driver& d, const driver::TextBuffer& t, int16_t size) {
    const int16_t x0 = d.state.cur_x, y0 = d.state.cur_y;
    const unsigned scale = unsigned(std::abs(int(size)));
    auto scaled = [scale](int units) { return int16_t(uint16_t(unsigned(units) * scale)); };
    auto stroke = [&d](int16_t x, int16_t y, int16_t dx, int16_t dy) {
        d.state.cur_x = x;
        d.state.cur_y = y;
        geometry::line_rel(d, dx, dy);
    };
    int16_t x = x0, y = y0;
    for (int i = 1; size != 0 && i <= t[0]; ++i) {
        if (i > 1 && size < 0) {
            x = int16_t(x + scaled(-text::kStrokeAdvance));
            y = int16_t(y + scaled(10));
        }
        const uint8_t c = t[size_t(i)], k = c & text::kCodeMask;
        if (c & text::kOverbarBit) stroke(x, int16_t(y - scaled(8)), scaled(text::kStrokeAdvance), 0);
        const uint16_t* w = text::stroke_list(k);
        if (d.alt_symbol_flag != 0) {
            d.alt_symbol_flag = 0;
            if (k < text::kAltSymbolLimit) w = text::alt_stroke_list(k);
        }
        for (; *w != text::kStrokeEnd; ++w) {
            const text::StrokeStep st = text::decode_stroke(*w);
            const int16_t dx = scaled(st.dx), dy = scaled(st.dy);
            if (st.pen) stroke(x, y, dx, dy);
            x = int16_t(x + dx);
            y = int16_t(y + dy);
        }
    }
    d.state.cur_x = x0;
    d.state.cur_y = y0;
    d.alt_symbol_flag = 0;
}

// Characters that fit the window at zoom 1 skip clipping, and those that also
// lie on the display are drawn from the bytes kept of their first drawing.
// Every string must still leave the same bytes as the plain path, in both
// modes and in either order, on a dark display and on a random one, and the
// same position and flag, at every zoom, window, origin, position and size.
// The driver keeps its glyphs from case to case, and every case draws its
// string three times (the last at another bit of the byte), so most kept
// characters are drawn again: in the other mode, and from another phase.
TEST_F(StrokeText, SameBytesAsOneLineRelAStroke) {
    RandomCases cases(9, 4000);
    std::mt19937& rng = cases.rng();
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int sizes[] = {1, 2, 3, 4, 5, 7, 8, -1, -2, -4, 255, 256, -257, 4681, 32767, -32768};
    std::vector<uint8_t> noise(display().size());
    for (uint8_t& b : noise) b = uint8_t(pick(0, 255));
    driver::Driver& d = driver();
    int kept_draws = 0;
    while (cases.next()) {
        const int n = cases.number();
        call("set_zoom", {pick(0, 3) == 0 ? pick(2, 3) : 1});
        driver::DrawingState& s = d.state;
        if (pick(0, 2) == 0) {
            s.clip_xmin = 0, s.clip_ymin = 0, s.clip_xmax = 719, s.clip_ymax = 727;
        } else {
            s.clip_xmin = int16_t(pick(-50, 600)), s.clip_ymin = int16_t(pick(-50, 600));
            s.clip_xmax = int16_t(s.clip_xmin + pick(-5, 200)), s.clip_ymax = int16_t(s.clip_ymin + pick(-5, 200));
        }
        s.origin_x = int16_t(pick(0, 7) == 0 ? pick(-32768, 32767) : pick(-40, 200));
        s.origin_y = int16_t(pick(0, 7) == 0 ? pick(-32768, 32767) : pick(-40, 200));
        // Mostly near the window, so that characters cross its edges.
        const int16_t x = int16_t(pick(0, 7) == 0 ? pick(-32768, 32767) : pick(s.clip_xmin - 40, s.clip_xmax + 10));
        const int16_t y = int16_t(pick(0, 7) == 0 ? pick(-32768, 32767) : pick(s.clip_ymin - 10, s.clip_ymax + 40));
        const int16_t size = int16_t(pick(0, 9) == 0 ? pick(-32768, 32767) : sizes[pick(0, std::size(sizes) - 1)]);
        driver::TextBuffer t{};
        t[0] = uint8_t(pick(1, 6));
        const bool few = pick(0, 2) == 0;  // repeated characters, among them symbols that end off the baseline
        for (int i = 1; i <= t[0]; ++i)
            t[size_t(i)] = uint8_t(few               ? "AAT\xC1\x05\x0E"[pick(0, 5)]
                                   : pick(0, 3) == 0 ? pick(0, 255)
                                                     : pick(0x21, 0x7E));
        const uint8_t flag = uint8_t(pick(0, 1));
        const bool dark = pick(0, 1) == 0, or_first = pick(0, 1) == 0;
        const int16_t shift = int16_t(pick(1, 7));

        std::vector<std::vector<uint8_t>> bytes[2];
        for (int path = 0; path < 2; ++path) {
            auto draw = path == 0 ? &text::draw_stroke_string : &plain_stroke_string;
            std::copy(noise.begin(), noise.end(), display().begin());
            if (dark) std::fill(display().begin(), display().end(), 0);
            for (int turn = 0; turn < 3; ++turn) {
                const bool in_or = (turn == 1) != or_first;
                record();
                if (!in_or) d.raster = &raster::raster_ops(raster::RasterMode::Xor);
                const int16_t x_turn = turn == 2 ? int16_t(x + shift) : x;
                s.cur_x = x_turn, s.cur_y = y, d.alt_symbol_flag = flag;
                draw(d, t, size);
                bytes[path].emplace_back(display().begin(), display().end());
                EXPECT_EQ(cur(), std::pair(int(x_turn), int(y)));
                EXPECT_EQ(d.alt_symbol_flag, 0);
                if (path == 0)
                    for (const PrimCall& c : raster_log()) kept_draws += c.prim == Prim::Bytes;
            }
        }
        for (int turn = 0; turn < 3; ++turn)
            ASSERT_TRUE(bytes[0][size_t(turn)] == bytes[1][size_t(turn)])
                << "case " << n << " draw " << turn << " size " << size << " at " << x << "," << y;
    }
    EXPECT_GT(kept_draws, 1000) << "the cases reach kept glyphs";
    driver().raster = &raster::raster_ops(raster::RasterMode::Or);
}

// Strings against the display's right and bottom edges, with the window's
// edge mapped onto them and one pixel past them, drawn twice so that the second
// drawing is from kept glyphs: the same bytes as the plain path, whole segment.
TEST_F(StrokeText, KeptGlyphsAtTheDisplayEdges) {
    struct Case {
        int origin_x, origin_y;
        std::string text;
        int x, y, size;
    };
    const Case cases[] = {
        {0, 0, "gjpqy", 0, 721, 3},          {0, 1, "gjpqy", 0, 721, 3},          {0, 1, "gjpqy", 0, 720, 3},
        {0, 0, "MWM", 623, 400, 4},          {1, 0, "MWM", 623, 400, 4},          {1, 0, "MWM", 622, 400, 4},
        {0, 0, "\x13\x13\x13", 611, 300, 2}, {1, 0, "\x13\x13\x13", 611, 300, 2},  // the third ends on x 719 or 720
    };
    driver::Driver& d = driver();
    for (const Case& c : cases) {
        for (raster::RasterMode mode : {raster::RasterMode::Or, raster::RasterMode::Xor}) {
            std::vector<std::vector<uint8_t>> bytes[2];
            for (int path = 0; path < 2; ++path) {
                auto draw = path == 0 ? &text::draw_stroke_string : &plain_stroke_string;
                call("set_clip", {0, 0, 719, 727});
                call("set_origin", {c.origin_x, c.origin_y});
                d.raster = &raster::raster_ops(mode);
                std::fill(display().begin(), display().end(), 0);
                driver::TextBuffer t{uint8_t(c.text.size())};
                std::copy(c.text.begin(), c.text.end(), t.begin() + 1);
                for (int turn = 0; turn < 2; ++turn) {
                    d.state.cur_x = int16_t(c.x), d.state.cur_y = int16_t(c.y);
                    draw(d, t, int16_t(c.size));
                    bytes[path].emplace_back(display().begin(), display().end());
                }
            }
            EXPECT_TRUE(bytes[0] == bytes[1])
                << c.text << " at " << c.x << "," << c.y << " origin " << c.origin_x << "," << c.origin_y
                << (mode == raster::RasterMode::Xor ? " XOR" : " OR");
        }
    }
    d.raster = &raster::raster_ops(raster::RasterMode::Or);
}

}  // namespace
}  // namespace cpt::test
