#include <array>

#include "cptdrv/driver/driver.h"
#include "raster/raster_entry_fixture.h"

namespace cpt::test {
namespace {

// The arrow as the host sees it: # lit, o cleared, . left as it was.
constexpr std::array<const char*, 15> kArrow{
    "#o......", "##o.....", "###o....", "####o...", "#####o..", "######o.", "#######o", "####oooo",
    "##o##o..", "#oo##o..", "o..o##o.", "...o##o.", "....o##o", "....o##o", "....oooo",
};

class Cursor : public RasterEntryTest {
protected:
    void SetUp() override {
        RasterEntryTest::SetUp();
        // Every byte distinct from its neighbours, so a restore from the wrong place shows.
        for (size_t i = 0; i < raster::kDisplayBytes; ++i) display()[i] = uint8_t(i * 7 + (i >> 8));
        background = display_copy();
    }

    std::pair<int, int> centre() { return {driver().state.cursor_x, driver().state.cursor_y}; }
    void place(int visible, int x, int y) { call("place_cursor", {visible, x, y}); }
    void style(int crosshair, int half_length) { call("set_cursor_style", {crosshair, half_length}); }

    static void set(std::vector<uint8_t>& d, int x, int y, bool on) {
        uint8_t& b = d[size_t(y * 90 + x / 8)];
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        b = on ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
    static void invert(std::vector<uint8_t>& d, int x, int y) { d[size_t(y * 90 + x / 8)] ^= uint8_t(0x80 >> (x & 7)); }

    // The background with the top `rows` rows of the arrow at (sx, sy).
    std::vector<uint8_t> with_arrow(int sx, int sy, int rows) const {
        std::vector<uint8_t> d = background;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8; ++c)
                if (kArrow[size_t(r)][c] != '.') set(d, sx + c, sy + r, kArrow[size_t(r)][c] == '#');
        return d;
    }

    void expect_display(const std::vector<uint8_t>& expected) {
        const std::vector<uint8_t> now = display_copy();
        size_t first = 0;
        while (first < now.size() && now[first] == expected[first]) ++first;
        EXPECT_EQ(first, now.size()) << "display differs first at byte " << first;
    }

    std::vector<uint8_t> background;
};

struct ArrowCase {
    const char* name;
    std::array<int, 4> clip;
    int zoom;
    std::array<int, 2> origin;
    int x, y;
    int sx, sy, rows;  // rows 0: not shown
};

constexpr std::array<int, 4> kFull{0, 0, 719, 727};

TEST_F(Cursor, ArrowPlacedTestedAndTakenOff) {
    const ArrowCase cases[] = {
        {"top-left corner", kFull, 1, {0, 0}, 0, 0, 0, 0, 15},
        {"between bytes", kFull, 1, {0, 0}, 13, 20, 13, 20, 15},
        {"last column 719", kFull, 1, {0, 0}, 712, 100, 712, 100, 15},
        {"one column past the edge", kFull, 1, {0, 0}, 713, 100, 0, 0, 0},
        {"rows 711 to 725", kFull, 1, {0, 0}, 30, 711, 30, 711, 15},
        {"rows 712 to 726", kFull, 1, {0, 0}, 30, 712, 30, 712, 15},
        {"cut to 14 rows", kFull, 1, {0, 0}, 31, 713, 31, 713, 14},
        {"one row", kFull, 1, {0, 0}, 32, 726, 32, 726, 1},
        {"hot spot on row 727", kFull, 1, {0, 0}, 32, 727, 0, 0, 0},
        {"one left of clip_xmin", {10, 10, 719, 727}, 1, {0, 0}, 9, 20, 0, 0, 0},
        {"one above clip_ymin", {10, 10, 719, 727}, 1, {0, 0}, 20, 9, 0, 0, 0},
        {"far beyond clip_xmax", {0, 0, 100, 100}, 1, {0, 0}, 600, 650, 600, 650, 15},
        {"origin", kFull, 1, {100, 50}, 3, 4, 103, 54, 15},
        {"zoom 2", {0, 0, 1439, 1455}, 2, {0, 0}, 101, 51, 50, 25, 15},
        {"beyond the ZoomMap", {0, 0, 1439, 1455}, 2, {0, 0}, 5000, 51, 0, 0, 0},
        {"left of the display", kFull, 1, {-5, 0}, 2, 20, 0, 0, 0},
        {"above the display", kFull, 1, {0, -5}, 20, 2, 0, 0, 0},
        {"x 32767", kFull, 1, {0, 0}, 32767, 20, 0, 0, 0},
        {"origin wraps", kFull, 1, {32767, 32767}, 10, 10, 0, 0, 0},
    };
    for (const char* mode : {"set_or_mode", "set_xor_mode"})
        for (const ArrowCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            call(mode);
            call("set_clip", {c.clip[0], c.clip[1], c.clip[2], c.clip[3]});
            call("set_origin", {c.origin[0], c.origin[1]});
            call("set_zoom", {c.zoom});
            const std::vector<uint8_t> before = snapshot();
            place(1, c.x, c.y);
            expect_only_display_changed(before, c.rows ? with_arrow(c.sx, c.sy, c.rows) : background);
            EXPECT_EQ(driver().state.cursor_shown, c.rows ? 1 : 0);
            if (c.rows) {
                EXPECT_EQ(driver().cursor_save_under.width, c.sx % 8 ? 2 : 1);
            }
            place(0, c.x, c.y);
            expect_display(background);
            EXPECT_EQ(driver().state.cursor_shown, 0);
            EXPECT_EQ(centre(), std::make_pair(0, 0)) << "the arrow leaves the crosshair's centre";
        }
}

// Taking the arrow off writes back what it covered when it was drawn, over
// whatever was drawn there since; moving it takes it off first.
TEST_F(Cursor, ArrowWritesBackTheSavedBytes) {
    place(1, 13, 20);
    call("fill_rect", {0, 18, 40, 40});
    std::vector<uint8_t> expected = display_copy();
    for (int r = 0; r < 15; ++r)
        for (int b = 1; b <= 2; ++b) expected[size_t((20 + r) * 90 + b)] = background[size_t((20 + r) * 90 + b)];
    place(0x0100, 500, 500);  // only the low byte counts: hidden
    expect_display(expected);
    EXPECT_EQ(driver().state.cursor_shown, 0);

    std::fill(display().begin(), display().end(), 0);
    background = display_copy();
    place(1, 100, 100);
    place(1, 104, 102);
    expect_display(with_arrow(104, 102, 15));
}

TEST_F(Cursor, CrosshairInvertsTwoBarsAndAgainToTakeThemOff) {
    style(1, 10);
    call("set_xor_mode");  // invert_rect complements whatever the mode
    place(1, 50, 60);
    std::vector<uint8_t> expected = background;
    for (int d = -10; d <= 10; ++d) invert(expected, 50, 60 + d), invert(expected, 50 + d, 60);
    expect_display(expected);
    EXPECT_EQ(centre(), std::make_pair(50, 60));
    EXPECT_EQ(display()[size_t(60 * 90 + 6)] & 0x20, background[size_t(60 * 90 + 6)] & 0x20)
        << "the centre keeps its colour";
    place(0, 50, 60);
    expect_display(background);

    // Clipped like any figure; a new clip window applies to the taking off.
    call("set_clip", {0, 0, 719, 55});
    place(1, 50, 50);
    call("set_clip", {0, 0, 719, 52});
    place(0, 0, 0);
    expected = background;
    for (int y = 53; y <= 55; ++y) invert(expected, 50, y);
    expect_display(expected);
}

TEST_F(Cursor, EmptyCrosshairs) {
    for (int half_length : {0, -1, -32768}) {
        SCOPED_TRACE(half_length);
        style(1, half_length);
        place(1, 50, 60);
        expect_display(background);
        EXPECT_EQ(driver().state.cursor_shown, 1);
        place(0, 50, 60);
        expect_display(background);
    }
}

// The old kind comes off in its own way, and the new one is not shown.
TEST_F(Cursor, StyleChangeTakesTheOldKindOff) {
    place(1, 13, 20);
    style(1, 5);
    expect_display(background);
    EXPECT_EQ(driver().state.cursor_shown, 0);
    EXPECT_EQ(driver().state.crosshair_mode, 1);
    EXPECT_EQ(driver().state.crosshair_size, 5);

    place(1, 300, 300);
    style(0x0200, 10);  // low byte 0: the arrow
    expect_display(background);
    EXPECT_EQ(driver().state.crosshair_mode, 0);
    EXPECT_EQ(driver().state.cursor_shown, 0);
}

}  // namespace
}  // namespace cpt::test
