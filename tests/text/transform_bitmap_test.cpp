#include <functional>
#include <random>

#include "bitmap_fixture.h"

namespace cpt::test {
namespace {

// Where source pixel (c, r) of a w x h bitmap goes, and the result's width.
struct Mapping {
    std::function<std::pair<int, int>(int c, int r, int w, int h)> to;
    bool quarter;  // the result is h wide and w high
};

const Mapping kTable[8] = {
    {[](int c, int r, int, int) {
         return std::pair{c, r};
     },
     false},
    {[](int c, int r, int w, int) {
         return std::pair{r, w - 1 - c};
     },
     true},
    {[](int c, int r, int w, int h) {
         return std::pair{w - 1 - c, h - 1 - r};
     },
     false},
    {[](int c, int r, int, int h) {
         return std::pair{h - 1 - r, c};
     },
     true},
    {[](int c, int r, int w, int) {
         return std::pair{w - 1 - c, r};
     },
     false},
    {[](int c, int r, int, int) {
         return std::pair{r, c};
     },
     true},
    {[](int c, int r, int, int h) {
         return std::pair{c, h - 1 - r};
     },
     false},
    {[](int c, int r, int w, int h) {
         return std::pair{h - 1 - r, w - 1 - c};
     },
     true},
};

class TransformBitmap : public BitmapTest {
protected:
    static constexpr int kAt = 100;

    // Draws source (w pixels wide) with the transform at (kAt, kAt), rows and
    // bytes_per_row those of the result as the table gives them.
    void draw_transformed(const Bitmap& source, int w, int code, const Mapping& m) {
        const int h = source.rows();
        const int rw = m.quarter ? h : w, rh = m.quarter ? w : h;
        call("move_to", {0, 0});
        draw(host.place(source.bytes), rh, (rw - 1) / 8 + 1, kAt, kAt, {w - 1, h - 1, code});
        host.release_arguments();
    }
    static Pixels expected(const Bitmap& source, int w, const Mapping& m) {
        Pixels p;
        for (int r = 0; r < source.rows(); ++r)
            for (int c = 0; c < w; ++c)
                if (source.pixel(c, r)) {
                    const auto [x, y] = m.to(c, r, w, source.rows());
                    p.insert({kAt + x, kAt + y});
                }
        return p;
    }
};

// 10 by 3 (the padding bits right of column 9 set, which no turn shows; the
// upside-down copy keeps whole bytes, so code 6 shows them as code 0 does) and
// 16 by 8, whose top row becomes the left column read upwards.
const Bitmap kNarrow{2, {0xB1, 0x7F, 0x62, 0x3F, 0x0D, 0xFF}};
const Bitmap kWide{2, {0xF0, 0x01, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x03, 0xC3}};

TEST_F(TransformBitmap, EveryCodeMovesPixelsAsTabled) {
    for (const auto& [source, w] : {std::pair{kNarrow, 10}, std::pair{kWide, 16}})
        for (int code = 1; code < 8; ++code) {
            SCOPED_TRACE("width " + std::to_string(w) + " code " + std::to_string(code));
            fill_display(0);
            draw_transformed(source, w, code, kTable[code]);
            EXPECT_EQ(lit_pixels(display()), expected(source, code == 6 ? 16 : w, kTable[code]));
        }
}

// Above 7, bit 2 still mirrors (and bits 0, 1 then turn as tabled); without
// it only 1 and 3 are quarter turns. Only the low byte counts: 100h draws as
// stored, padding bits included.
TEST_F(TransformBitmap, LowBytesAboveSeven) {
    const std::pair<int, int> codes[] = {{8, 2},  {9, 2},  {10, 2}, {11, 2}, {0x81, 2}, {0xFB, 2}, {0x83, 2},
                                         {12, 4}, {13, 5}, {14, 6}, {15, 7}, {0xFD, 5}, {0x101, 1}};
    for (const auto& [code, as] : codes) {
        SCOPED_TRACE("code " + std::to_string(code));
        fill_display(0);
        draw_transformed(kNarrow, 10, code, kTable[as]);
        EXPECT_EQ(lit_pixels(display()), expected(kNarrow, as == 6 ? 16 : 10, kTable[as]));
    }
    fill_display(0);
    draw_transformed(kNarrow, 10, 0x100, kTable[0]);
    EXPECT_EQ(lit_pixels(display()), expected(kNarrow, 16, kTable[0]));
}

// The upside-down copy in the second half, the result in the first half,
// cleared over ((P div 8 + 1) div 2) + 1 words, P = (10 + 8) x (3 + 8):
// 13 words. A half the transform does not use is left alone.
TEST_F(TransformBitmap, WorkBufferHalves) {
    constexpr uint8_t kBefore = 0xEE;
    constexpr size_t kHalf = driver::kWorkBufferHalfOffset, kCleared = 26;
    const std::vector<uint8_t> reversed{0x0D, 0xFF, 0x62, 0x3F, 0xB1, 0x7F};
    for (int code : {1, 5, 6}) {
        SCOPED_TRACE("code " + std::to_string(code));
        std::fill(work().begin(), work().end(), kBefore);
        draw_transformed(kNarrow, 10, code, kTable[code]);
        const std::span<uint8_t> w = work();
        const bool copied = code != 1, turned = code != 6;
        EXPECT_EQ(std::vector<uint8_t>(w.begin() + kHalf, w.begin() + kHalf + 6),
                  copied ? reversed : std::vector<uint8_t>(6, kBefore));
        EXPECT_EQ(std::count(w.begin() + kHalf + (copied ? 6 : 0), w.end(), kBefore), long(kHalf) - (copied ? 6 : 0));
        EXPECT_EQ(std::count(w.begin(), w.begin() + kCleared, kBefore), turned ? 0 : long(kCleared));
        EXPECT_EQ(std::count(w.begin() + kCleared, w.begin() + kHalf, kBefore), long(kHalf - kCleared));
    }
}

// 247 by 249: P = 255 x 257 = 65535 would clear 4097 words, two bytes into
// the copy the turn reads. The clear stops at the second half.
TEST_F(TransformBitmap, ClearStopsAtTheCopy) {
    std::mt19937 rng(7);
    Bitmap source{31, std::vector<uint8_t>(31 * 249)};
    for (uint8_t& b : source.bytes) b = uint8_t(rng());
    draw_transformed(source, 247, 5, kTable[5]);
    EXPECT_EQ(lit_pixels(display()), expected(source, 247, kTable[5]));
}

// 8 by 8000: P = 17 x 8008 leaves 16 bits; kept to 16 bits it would clear 636
// bytes of an 8000-byte result. The whole result is cleared.
TEST_F(TransformBitmap, ClearCoversAResultWhoseProductLeaves16Bits) {
    std::fill(work().begin(), work().end(), 0xFF);
    call("set_clip", {0, 0, 719, 99});
    call("move_to", {0, 0});
    draw(host.place(std::vector<uint8_t>(8000, 0)), 8000, 1, 0, 0, {7, 7999, 2});
    EXPECT_EQ(std::count(work().begin(), work().begin() + 8000, 0), 8000);
    EXPECT_TRUE(lit_pixels(display()).empty());
}

}  // namespace
}  // namespace cpt::test
