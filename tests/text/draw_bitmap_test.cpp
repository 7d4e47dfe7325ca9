#include <array>

#include "bitmap_fixture.h"
#include "support/recording_raster.h"

namespace cpt::test {
namespace {

// 2 bytes by 3 rows, and 8 by 8 for the zoomed cases; neither symmetric.
const Bitmap kSmall{2, {0xFF, 0x81, 0xA5, 0x5A, 0x80, 0x01}};
const Bitmap kSquare{1, {0xFF, 0x81, 0xC1, 0xA1, 0x91, 0x89, 0x85, 0xFE}};

struct Placement {
    const char* name;
    std::array<int, 4> clip;
    int zoom;
    std::array<int, 2> origin;
    const Bitmap& bitmap;
    int x, y;
    // Where the bitmap's pixel (0, 0) lands and the columns and rows drawn; none when c0 == c1.
    int sx, sy, c0, c1, r0, r1;
};

class DrawBitmap : public BitmapTest {
protected:
    void place(const Placement& p) {
        call("set_clip", {p.clip[0], p.clip[1], p.clip[2], p.clip[3]});
        call("set_origin", {p.origin[0], p.origin[1]});
        call("set_zoom", {p.zoom});
        call("move_to", {0, 0});
    }
};

constexpr std::array<int, 4> kFull{0, 0, 719, 727};
constexpr std::array<int, 4> kFullAtZoom2{0, 0, 1439, 1455};

TEST_F(DrawBitmap, ClippedInWholeBytesAndRows) {
    const Placement cases[] = {
        {"whole, three display bytes a row", kFull, 1, {0, 0}, kSmall, 13, 20, 13, 20, 0, 16, 0, 3},
        {"clip_xmin 15 cuts the first byte", {15, 0, 719, 727}, 1, {0, 0}, kSmall, 13, 20, -2, 20, 8, 16, 0, 3},
        {"a whole byte left of clip_xmin", {21, 0, 719, 727}, 1, {0, 0}, kSmall, 13, 20, -8, 20, 8, 16, 0, 3},
        {"one row above clip_ymin", {0, 21, 719, 727}, 1, {0, 0}, kSmall, 13, 20, 13, -1, 0, 16, 1, 3},
        {"one row below clip_ymax", {0, 0, 719, 21}, 1, {0, 0}, kSmall, 13, 20, 13, 20, 0, 16, 0, 2},
        {"right cut rounds up to a byte", {0, 0, 25, 727}, 1, {0, 0}, kSmall, 13, 20, 13, 20, 0, 8, 0, 3},
        {"origin", kFull, 1, {100, 50}, kSmall, 13, 20, 113, 70, 0, 16, 0, 3},
        {"x > clip_xmax", kFull, 1, {0, 0}, kSmall, 720, 20, 0, 0, 0, 0, 0, 0},
        {"y > clip_ymax", kFull, 1, {0, 0}, kSmall, 13, 728, 0, 0, 0, 0, 0, 0},
        {"x + 8B = clip_xmin: every byte cut", {29, 0, 719, 727}, 1, {0, 0}, kSmall, 13, 20, 0, 0, 0, 0, 0, 0},
        {"y + rows = clip_ymin: every row cut", {0, 23, 719, 727}, 1, {0, 0}, kSmall, 13, 20, 0, 0, 0, 0, 0, 0},
        {"zoom 2: 8 by 8 screen pixels", kFullAtZoom2, 2, {0, 0}, kSquare, 20, 10, 10, 5, 0, 8, 0, 8},
        {"zoom 2: x + 16 < clip_xmin", {17, 0, 1439, 1455}, 2, {0, 0}, kSquare, 0, 10, 0, 0, 0, 0, 0, 0},
        {"zoom 2: x + 16 = clip_xmin", {16, 0, 1439, 1455}, 2, {0, 0}, kSquare, 0, 10, 0, 0, 0, 0, 0, 0},
        {"zoom 2: top cut rounds up", {0, 3, 1439, 1455}, 2, {0, 0}, kSquare, 20, 0, 10, -1, 0, 8, 2, 8},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(p.name);
        place(p);
        fill_display(0);
        const std::vector<uint8_t> before = snapshot();
        draw(p.bitmap, p.x, p.y);
        EXPECT_EQ(lit_pixels(display()), pixels_of(p.bitmap, p.sx, p.sy, p.c0, p.c1, p.r0, p.r1));
        EXPECT_EQ(cur(), std::make_pair(p.x, p.y));
        host.release_arguments();
        // Nothing but the display (and the host's own argument copy) changed.
        std::vector<uint8_t> expected = display_copy();
        expect_only_display_changed(before, expected,
                                    {{size_t(host.host_segment()) << 4, (size_t(host.host_segment()) << 4) + 0xE000}});
    }
}

TEST_F(DrawBitmap, WholeWidthInOneCallSideCutsRowByRow) {
    call("set_clip", {0, 21, 719, 727});
    call("move_to", {13, 20});
    driver().raster = &kRecordingOps;
    raster_log().clear();
    draw(kSmall, 0, 0);
    EXPECT_EQ(raster_log(), (std::vector<PrimCall>{{Prim::BlitRows, 13, 0, 2, 2, 0, {0xA5, 0x5A, 0x80, 0x01}}}));

    call("set_clip", {15, 0, 719, 727});
    driver().raster = &kRecordingOps;
    raster_log().clear();
    draw(kSmall, 0, 0);
    EXPECT_EQ(raster_log(), (std::vector<PrimCall>{{Prim::BlitRows, 6, 20, 1, 1, 0, {0x81}},
                                                   {Prim::BlitRows, 6, 21, 1, 1, 0, {0x5A}},
                                                   {Prim::BlitRows, 6, 22, 1, 1, 0, {0x01}}}));
}

// Set bits are set (OR) or complemented (XOR); clear bits leave the display.
// The wide bitmap's rows go eight bytes at a time, the rest byte by byte.
TEST_F(DrawBitmap, CombinesInTheRasterMode) {
    const Bitmap wide{10, {0x80, 0x01, 0xFF, 0x00, 0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0,
                           0xF1, 0x1F, 0x00, 0xFF, 0x81, 0x18, 0x7E, 0xE7, 0x55, 0xAA}};
    for (const auto& [bitmap, x] : {std::pair{kSmall, 13}, std::pair{wide, 13}, std::pair{wide, 16}}) {
        SCOPED_TRACE(std::to_string(bitmap.bytes_per_row) + " bytes at x " + std::to_string(x));
        const Pixels set = pixels_of(bitmap, x, 20, 0, 8 * bitmap.bytes_per_row, 0, bitmap.rows());
        call("set_or_mode");
        fill_display(0x0F);
        std::vector<uint8_t> expected = display_copy();
        for (const auto& [px, py] : set) expected[size_t(py * 90 + px / 8)] |= 0x80 >> (px & 7);
        call("move_to", {0, 0});
        draw(bitmap, x, 20);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), display().begin()));

        call("set_xor_mode");
        fill_display(0x5A);
        const std::vector<uint8_t> patterned = display_copy();
        expected = patterned;
        for (const auto& [px, py] : set) expected[size_t(py * 90 + px / 8)] ^= 0x80 >> (px & 7);
        call("move_to", {0, 0});
        draw(bitmap, x, 20);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), display().begin()));
        call("move_to", {0, 0});
        draw(bitmap, x, 20);
        EXPECT_TRUE(std::equal(patterned.begin(), patterned.end(), display().begin())) << "XOR twice restores";
        host.release_arguments();
    }
}

// A bitmap whose offsets run past FFFFh is read on from offset 0 of the same
// segment, untransformed and as the source of a transform alike.
TEST_F(DrawBitmap, SourceOffsetsWrapWithinTheSegment) {
    // Free DOS memory well below the driver's blocks and above the image.
    const uint16_t segment = uint16_t(driver().state.zoom_map.segment - 0x2000);
    ASSERT_GT(segment, host.image().segment + host.image().paragraphs + 0x1000);
    const platform::FarPtr wrapped{0xFFFD, segment};
    const std::vector<uint8_t> bytes{0xF0, 0x0F, 0xC3, 0x81, 0x7E, 0x18};
    pc.memory().write(wrapped, bytes);
    for (int code : {0, 1, 4, 6}) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Transform t{15, 2, code};
        const int rows = code == 1 ? 16 : 3, bytes_per_row = code == 1 ? 1 : 2;
        fill_display(0);
        call("move_to", {0, 0});
        draw(host.place(bytes), rows, bytes_per_row, 13, 20, t);
        const std::vector<uint8_t> placed = display_copy();
        host.release_arguments();
        fill_display(0);
        call("move_to", {0, 0});
        draw(wrapped, rows, bytes_per_row, 13, 20, t);
        EXPECT_FALSE(lit_pixels(display()).empty());
        EXPECT_TRUE(std::equal(placed.begin(), placed.end(), display().begin()));
    }
}

// The host may hand the WorkBuffer itself as the bitmap (after read_rows):
// the copy then overlaps its own source. Whatever it draws, it writes only
// the display and the WorkBuffer.
TEST_F(DrawBitmap, BitmapInsideTheWorkBuffer) {
    for (int code : {0, 3, 5, 6}) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::vector<uint8_t> before = snapshot();
        draw(platform::FarPtr{driver::kWorkBufferHalfOffset, driver().work_buffer_segment}, 64, 8, 0, 0,
             {63, 63, code});
        expect_only_display_changed(before, display(), {work_range()});
    }
}

struct Refused {
    const char* name;
    std::vector<std::pair<const char*, std::vector<int>>> setup;
    int rows, bytes_per_row, x, y;
    Transform transform;
};

// Outside the limits the call moves the current position and writes nothing:
// not the display, not the WorkBuffer, nothing else.
TEST_F(DrawBitmap, BeyondTheLimitsNothingIsWritten) {
    const Refused cases[] = {
        {"no bytes in a row", {}, 3, 0, 13, 20, {}},
        {"8 B z leaves 16 bits", {}, 1, 8192, 0, 20, {}},
        {"rows z leaves 16 bits", {{"set_zoom", {2}}, {"set_clip", {0, 0, 1439, 1455}}}, 40000, 1, 0, 0, {}},
        {"a cut beyond the ZoomMap", {{"set_zoom", {2}}, {"set_clip", {0, 3000, 1439, 4455}}}, 1600, 1, 0, 0, {}},
        {"a position beyond the ZoomMap", {{"set_zoom", {2}}, {"set_clip", {0, 0, 1439, 1455}}}, 1, 1, 0, 3000, {}},
        {"running off the right edge", {{"set_origin", {715, 0}}}, 3, 2, 0, 20, {}},
        {"a negative origin", {{"set_origin", {-8, 0}}}, 3, 2, 0, 20, {}},
        {"past the last row", {{"set_origin", {0, 726}}}, 3, 2, 0, 0, {}},
        {"a source beyond half the WorkBuffer", {}, 8, 90, 0, 0, {7, 8192, 6}},
        {"a result beyond half the WorkBuffer", {}, 700, 11, 0, 0, {799, 80, 1}},
        {"drawn rows beyond the result's half", {}, 100, 90, 0, 0, {7, 7, 2}},
        {"a transform without a WorkBuffer", {{"detach_display", {}}}, 3, 2, 13, 20, {15, 2, 2}},
    };
    const platform::FarPtr bitmap = host.place(std::vector<uint8_t>(0x9000, 0xFF));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [entry, words] : c.setup) call(entry, words);
        if (driver().work_buffer_segment != 0) std::fill(work().begin(), work().end(), 0xA5);
        call("move_to", {0, 0});
        const std::vector<uint8_t> before = snapshot();
        draw(bitmap, c.rows, c.bytes_per_row, c.x, c.y, c.transform);
        expect_only_display_changed(before, before_display(before));
        EXPECT_EQ(cur(), std::make_pair(c.x, c.y));
        // Back to the fixture's state.
        if (driver().work_buffer_segment == 0) open(2);
        call("set_zoom", {1});
        call("set_clip", {0, 0, 719, 727});
        call("set_origin", {0, 0});
    }
}

}  // namespace
}  // namespace cpt::test
