// RasterEntryTest with host bitmaps: placing them, drawing them through entry
// 32, and the pixels a bitmap should light where it lands.
#pragma once

#include <cstdint>
#include <vector>

#include "cptdrv/driver/driver.h"
#include "raster/raster_entry_fixture.h"

namespace cpt::test {

// A bitmap as the host lays it out: rows of bytes_per_row bytes, top row first.
struct Bitmap {
    uint16_t bytes_per_row;
    std::vector<uint8_t> bytes;
    uint16_t rows() const { return uint16_t(bytes.size() / bytes_per_row); }
    bool pixel(int c, int r) const { return bytes[size_t(r * bytes_per_row + c / 8)] & (0x80 >> (c & 7)); }
};

// The last three arguments of draw_bitmap.
struct Transform {
    int src_last_x = 0, src_last_y = 0, code = 0;
};

class BitmapTest : public RasterEntryTest {
protected:
    void draw(platform::FarPtr p, int rows, int bytes_per_row, int dx, int dy, Transform t = {}) {
        call("draw_bitmap", {p.segment, p.offset, rows, bytes_per_row, dx, dy, t.src_last_x, t.src_last_y, t.code});
    }
    void draw(const Bitmap& b, int dx, int dy) { draw(host.place(b.bytes), b.rows(), b.bytes_per_row, dx, dy); }

    // The pixels of columns c0..c1 - 1 and rows r0..r1 - 1 of b, its pixel
    // (0, 0) at screen (sx, sy).
    static Pixels pixels_of(const Bitmap& b, int sx, int sy, int c0, int c1, int r0, int r1) {
        Pixels p;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                if (b.pixel(c, r)) p.insert({sx + c, sy + r});
        return p;
    }

    std::span<uint8_t> work() { return driver::work_buffer(driver()).bytes(); }
    std::pair<size_t, size_t> work_range() {
        const size_t base = size_t(driver().work_buffer_segment) << 4;
        return {base, base + driver::kWorkBufferBytes};
    }
    std::pair<int, int> cur() { return {driver().state.cur_x, driver().state.cur_y}; }
};

}  // namespace cpt::test
