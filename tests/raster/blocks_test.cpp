#include <random>

#include "cptdrv/raster/blocks.h"
#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"
#include "support/random_cases.h"

namespace cpt::test {
namespace {

using raster::RasterMode;

enum class Op { Clear, Invert, FillOr, FillXor };

void run(Op op, DisplayBuffer& d, int x1, int y1, int x2, int y2) {
    const auto a = uint16_t(x1), b = uint16_t(y1), c = uint16_t(x2), e = uint16_t(y2);
    switch (op) {
    case Op::Clear: raster::clear_block(d.memory(), a, b, c, e); break;
    case Op::Invert: raster::invert_block(d.memory(), a, b, c, e); break;
    case Op::FillOr: raster::raster_ops(RasterMode::Or).fill_block(d.memory(), a, b, c, e); break;
    case Op::FillXor: raster::raster_ops(RasterMode::Xor).fill_block(d.memory(), a, b, c, e); break;
    }
}

// The block written one pixel at a time, as the per-pixel rule says.
std::vector<uint8_t> model(Op op, std::span<const uint8_t> start, int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> m(start.begin(), start.end());
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            uint8_t& byte = m[size_t(y * 90 + x / 8)];
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            byte = op == Op::Clear    ? uint8_t(byte & ~bit)
                   : op == Op::FillOr ? uint8_t(byte | bit)
                                      : uint8_t(byte ^ bit);
        }
    return m;
}

// Random blocks of every shape (one column, one byte, whole rows, the whole
// display) on a random display: each routine equals the per-pixel rule and
// touches nothing outside the block.
TEST(Blocks, RandomBlocksMatchThePerPixelRule) {
    RandomCases cases(9, 240);
    std::mt19937& rng = cases.rng();
    std::uniform_int_distribution<int> rx(0, raster::kMaxX), ry(0, raster::kMaxY), byte(0, 255);
    DisplayBuffer d;
    while (cases.next()) {
        const int i = cases.number();
        int x1 = rx(rng), x2 = rx(rng), y1 = ry(rng), y2 = std::min(raster::kMaxY + 0, y1 + int(rng() % 40));
        if (x1 > x2) std::swap(x1, x2);
        if (i % 6 == 1) x2 = x1;                                   // one column
        if (i % 6 == 2) x2 = std::min(x1 | 7, raster::kMaxX + 0);  // within one byte
        if (i % 6 == 3) x1 = 0, x2 = raster::kMaxX;                // whole rows
        if (i == 4) x1 = 0, y1 = 0, x2 = raster::kMaxX, y2 = raster::kMaxY;
        for (uint8_t& b : d.bytes()) b = uint8_t(byte(rng));
        const Op op = Op(i % 4);
        SCOPED_TRACE(testing::Message() << "op " << i % 4 << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                        << ")");
        const std::vector<uint8_t> expected = model(op, d.bytes(), x1, y1, x2, y2);
        run(op, d, x1, y1, x2, y2);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), d.bytes().begin()));
    }
}

TEST(Blocks, PictureOfAnInvertedBlock) {
    DisplayBuffer d;
    raster::raster_ops(RasterMode::Or).fill_block(d.memory(), 2, 1, 13, 1);
    raster::invert_block(d.memory(), 6, 0, 9, 2);
    EXPECT_EQ(picture(d.bytes(), 0, 0, 16, 3), rows({
                                                   "......####......",
                                                   "..####....####..",
                                                   "......####......",
                                               }));
}

TEST(Blocks, ReversedOrOffDisplayCornersWriteNothing) {
    for (const Op op : {Op::Clear, Op::Invert, Op::FillOr, Op::FillXor}) {
        DisplayBuffer d;
        d.fill(0x5A);
        run(op, d, 10, 0, 9, 5);
        run(op, d, 0, 10, 5, 9);
        run(op, d, 0, 0, 720, 3);
        run(op, d, 0, 700, 10, 728);
        run(op, d, 0, 0, 0xFFFF, 0xFFFF);
        EXPECT_TRUE(std::all_of(d.bytes().begin(), d.bytes().end(), [](uint8_t b) { return b == 0x5A; }));
    }
}

}  // namespace
}  // namespace cpt::test
