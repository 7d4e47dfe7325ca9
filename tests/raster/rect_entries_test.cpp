#include "raster_entry_fixture.h"

namespace cpt::test {
namespace {

class RectEntries : public RasterEntryTest {
protected:
    void SetUp() override {
        RasterEntryTest::SetUp();
        call("set_clip", {0, 0, 99, 99});
    }
};

struct ByteEffect {
    size_t byte;
    uint8_t value;  // the byte's value after the call
};

struct RectCase {
    const char* name;
    const char* entry;
    bool xor_mode;
    uint8_t background;
    std::vector<int> rect;
    std::vector<ByteEffect> bytes;
};

// Each call's whole effect: the listed display bytes change as given, no other
// byte of the simulated memory does.
TEST_F(RectEntries, WorkedExamples) {
    const RectCase cases[] = {
        {"fill OR two bytes by two rows",
         "fill_rect",
         false,
         0x00,
         {0, 0, 15, 1},
         {{0, 0xFF}, {1, 0xFF}, {90, 0xFF}, {91, 0xFF}}},
        {"fill XOR complements",
         "fill_rect",
         true,
         0x0F,
         {0, 0, 15, 1},
         {{0, 0xF0}, {1, 0xF0}, {90, 0xF0}, {91, 0xF0}}},
        {"fill in one byte", "fill_rect", false, 0x00, {3, 0, 5, 0}, {{0, 0x1C}}},
        {"clear in one byte", "clear_rect", false, 0xFF, {3, 0, 5, 0}, {{0, 0xE3}}},
        {"invert in one byte", "invert_rect", false, 0x0F, {3, 0, 5, 0}, {{0, 0x13}}},
        {"clear across two bytes", "clear_rect", false, 0xFF, {6, 2, 9, 2}, {{180, 0xFC}, {181, 0x3F}}},
        {"fill one column", "fill_rect", false, 0x00, {5, 10, 5, 12}, {{900, 0x04}, {990, 0x04}, {1080, 0x04}}},
        {"fill one pixel", "fill_rect", false, 0x00, {5, 10, 5, 10}, {{900, 0x04}}},
        {"clear one column", "clear_rect", false, 0xFF, {9, 0, 9, 1}, {{1, 0xBF}, {91, 0xBF}}},
        {"invert one column", "invert_rect", true, 0x00, {9, 0, 9, 1}, {{1, 0x40}, {91, 0x40}}},
        {"clear x reversed", "clear_rect", false, 0xFF, {10, 0, 9, 5}, {}},
        {"clear y reversed", "clear_rect", false, 0xFF, {0, 10, 5, 9}, {}},
        {"invert right of the window", "invert_rect", false, 0x00, {100, 0, 120, 5}, {}},
        {"invert below the window", "invert_rect", false, 0x00, {0, 100, 5, 120}, {}},
        {"fill left of the window", "fill_rect", false, 0x00, {-30, 0, -1, 5}, {}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        call(c.xor_mode ? "set_xor_mode" : "set_or_mode");
        fill_display(c.background);
        std::vector<uint8_t> expected = display_copy();
        for (const ByteEffect& e : c.bytes) expected[e.byte] = e.value;
        const std::vector<uint8_t> before = snapshot();
        call(c.entry, c.rect);
        expect_only_display_changed(before, expected);
    }
}

TEST_F(RectEntries, ClippedToTheWindow) {
    call("invert_rect", {-20, -20, 5, 5});
    call("fill_rect", {95, 98, 300, 300});
    EXPECT_EQ(lit_pixels(display()), [] {
        Pixels p;
        for (int y = 0; y <= 5; ++y)
            for (int x = 0; x <= 5; ++x) p.insert({x, y});
        for (int y = 98; y <= 99; ++y)
            for (int x = 95; x <= 99; ++x) p.insert({x, y});
        return p;
    }());
}

TEST_F(RectEntries, ZoomAndOriginMapTheCorners) {
    call("set_zoom", {2});
    call("fill_rect", {0, 0, 3, 3});
    EXPECT_EQ(picture(display(), 0, 0, 4, 3), rows({"##..", "##..", "...."}));
    call("set_zoom", {1});
    call("set_origin", {100, 50});
    fill_display(0xFF);
    call("clear_rect", {0, 0, 7, 0});
    EXPECT_EQ(picture(display(), 96, 49, 16, 3), rows({"################", "####........####", "################"}));
}

// clear_rect and invert_rect ignore the mode, fill_rect follows it; each
// applied twice where that should restore does; none moves the position.
TEST_F(RectEntries, ModesAndXorTwiceRestores) {
    call("move_to", {7, 9});
    for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
        SCOPED_TRACE(mode);
        call(mode);
        fill_display(0xA5);
        call("clear_rect", {2, 2, 40, 3});
        EXPECT_EQ(picture(display(), 0, 2, 8, 1), rows({"#......."}));
        const std::vector<uint8_t> start = display_copy();
        call("invert_rect", {3, 1, 77, 60});
        EXPECT_NE(display_copy(), start);
        call("invert_rect", {3, 1, 77, 60});
        EXPECT_EQ(display_copy(), start);
    }
    call("fill_rect", {1, 1, 70, 40});
    call("fill_rect", {1, 1, 70, 40});
    EXPECT_EQ(display()[91], 0xA5);
    call("set_or_mode");
    call("fill_rect", {0, 1, 7, 1});
    call("fill_rect", {0, 1, 7, 1});
    EXPECT_EQ(display()[90], 0xFF);
    EXPECT_EQ(driver().state.cur_x, 7);
    EXPECT_EQ(driver().state.cur_y, 9);
}

TEST_F(RectEntries, ColourHasNoEffect) {
    call("set_colour", {0});
    call("fill_rect", {0, 0, 7, 0});
    EXPECT_EQ(display()[0], 0xFF);
}

// Past the limits the host should keep: a figure whose mapped corners leave the
// display is dropped whole, and an inverted clip window draws nothing.
TEST_F(RectEntries, MappedOffTheDisplayOrInvertedWindowDrawsNothing) {
    struct Setup {
        const char* name;
        std::vector<int> clip, origin;
        std::vector<int> rect;
    };
    const Setup cases[] = {
        {"origin pushes it right of the display", {0, 0, 99, 99}, {700, 0}, {0, 0, 50, 5}},
        {"origin pushes it below the display", {0, 0, 99, 99}, {0, 700}, {0, 0, 5, 50}},
        {"negative origin", {0, 0, 99, 99}, {-10, 0}, {0, 0, 50, 5}},
        {"window wider than the display", {0, 0, 2000, 2000}, {0, 0}, {0, 0, 1000, 5}},
        {"inverted window", {50, 50, 10, 10}, {0, 0}, {0, 0, 99, 99}},
        {"inverted window in x only", {50, 0, 10, 99}, {0, 0}, {20, 0, 40, 99}},
    };
    for (const Setup& c : cases) {
        SCOPED_TRACE(c.name);
        call("set_clip", c.clip);
        call("set_origin", c.origin);
        for (const char* entry : {"clear_rect", "fill_rect", "invert_rect"}) {
            fill_display(0x3C);
            const std::vector<uint8_t> expected = display_copy();
            const std::vector<uint8_t> before = snapshot();
            call(entry, c.rect);
            expect_only_display_changed(before, expected);
        }
    }
}

TEST_F(RectEntries, FullScreenTouchesOnlyTheRows) {
    call("set_clip", {0, 0, 719, 727});
    fill_display(0x00);
    std::vector<uint8_t> expected = display_copy();
    std::fill(expected.begin(), expected.begin() + 65520, 0xFF);
    const std::vector<uint8_t> before = snapshot();
    call("fill_rect", {-5, -5, 2000, 2000});
    expect_only_display_changed(before, expected);
    call("invert_rect", {0, 0, 719, 727});
    std::fill(expected.begin(), expected.begin() + 65520, 0x00);
    expect_only_display_changed(before, expected);
}

}  // namespace
}  // namespace cpt::test
