#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "raster_test_support.h"

namespace cpt::test {
namespace {

using raster::raster_ops;
using raster::RasterMode;

TEST(DisplayTables, RowTableAndMasks) {
    EXPECT_EQ(raster::kRowTable[0], 0);
    EXPECT_EQ(raster::kRowTable[1], 90);
    EXPECT_EQ(raster::kRowTable[727], 65430);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(raster::kLeftMask[b], uint8_t(0xFF >> b));
        EXPECT_EQ(raster::kRightMask[b], uint8_t(0xFF << (7 - b)));
        EXPECT_EQ(raster::kBitMask[b], uint8_t(0x80 >> b));
    }
}

struct PixelCase {
    int x, y;
    size_t byte;
    uint8_t bit;
};

TEST(PlotPixel, SetsTheOneBitOfItsByte) {
    const PixelCase cases[] = {
        {0, 0, 0, 0x80}, {7, 0, 0, 0x01}, {8, 1, 91, 0x80}, {719, 727, 0xFFEF, 0x01}, {363, 400, 36045, 0x10},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        DisplayBuffer d;
        raster_ops(RasterMode::Or).plot_pixel(d.memory(), uint16_t(c.x), uint16_t(c.y));
        std::vector<uint8_t> expected(raster::kDisplayBytes, 0);
        expected[c.byte] = c.bit;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.bytes().begin()));
    }
}

TEST(PlotPixel, OrKeepsALitPixelXorToggles) {
    DisplayBuffer d;
    d.bytes()[91] = 0xC3;
    raster_ops(RasterMode::Or).plot_pixel(d.memory(), 8, 1);
    EXPECT_EQ(d.bytes()[91], 0xC3);
    const raster::RasterOps& x = raster_ops(RasterMode::Xor);
    x.plot_pixel(d.memory(), 8, 1);
    EXPECT_EQ(d.bytes()[91], 0x43);
    x.plot_pixel(d.memory(), 8, 1);
    EXPECT_EQ(d.bytes()[91], 0xC3);
}

// Off the display nothing is written: not the bytes past the last row, not
// another row through a wrapped offset.
TEST(PlotPixel, OffTheDisplayWritesNothing) {
    for (const RasterMode mode : {RasterMode::Or, RasterMode::Xor}) {
        DisplayBuffer d;
        for (auto [x, y] : {Pixel{720, 0}, Pixel{0, 728}, Pixel{0xFFFF, 0xFFFF}, Pixel{719, 729}})
            raster_ops(mode).plot_pixel(d.memory(), uint16_t(x), uint16_t(y));
        EXPECT_TRUE(std::all_of(d.bytes().begin(), d.bytes().end(), [](uint8_t b) { return b == 0; }));
    }
}

}  // namespace
}  // namespace cpt::test
