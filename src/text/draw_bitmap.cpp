// draw_bitmap
//   refusal tests        right of, below, left of, above the clip window (16-bit sums)
//   cuts                 outside parts in logical units, Up() to whole bitmap pixels
//   position             T() of the top-left pixel's offset from the window corner
//   whole width          transform_bitmap if asked, one blit_rows for all rows
//   cut at a side        whole bytes only, transform_bitmap if asked, one blit_rows per row
#include "cptdrv/text/draw_bitmap.h"

#include <array>
#include <optional>
#include <span>

#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/text/transform_bitmap.h"

namespace cpt::text {

namespace {

// A product of sizes at or beyond this no longer fits the 16-bit sums of the refusal tests.
constexpr uint32_t kProductLimit = 0x10000;

// A transformed bitmap is read from the half of the WorkBuffer it was built in.
constexpr uint32_t kResultBytes = driver::kWorkBufferHalfOffset;

// 16-bit wrapping arithmetic on logical coordinates.
constexpr int16_t wrap(int32_t v) { return int16_t(uint16_t(v)); }

// The bitmap's own ZoomMap lookups; nothing when an entry lies beyond the ZoomMap.
struct BitmapZoom {
    driver::Driver& d;
    uint16_t z;

    // v > 0 logical units as whole bitmap pixels, rounded up: (v + z - 1) div z.
    std::optional<uint32_t> pixels_rounded_up(int16_t v) const {
        if (z == 1) return uint16_t(v);
        const uint32_t i = uint32_t(uint16_t(v)) + z - 1;
        if (i > UINT16_MAX) return std::nullopt;
        return geometry::zoom_lookup(d, uint16_t(i));
    }
    // The bitmap pixels cut off beyond a window edge that v logical units
    // overhang: none when v is not positive.
    std::optional<uint32_t> cut_pixels(int16_t v) const { return v > 0 ? pixels_rounded_up(v) : 0u; }

    // A logical offset as a screen offset, the quotient truncated towards zero.
    std::optional<uint16_t> screen_offset(int16_t v) const {
        if (z == 1) return uint16_t(v);
        if (v >= 0) return geometry::zoom_lookup(d, uint16_t(v));
        const std::optional<uint16_t> e = geometry::zoom_lookup(d, uint16_t(-int32_t(v)));
        if (!e) return std::nullopt;
        return uint16_t(-*e);
    }
};

// Rows of `bytes` source bytes lying back to back from p, combined at (sx, sy):
// one blit_rows straight from memory, or, where the source's offsets wrap
// within its segment, row by row through a copy. bytes <= kRowBytes.
void blit(driver::Driver& d, platform::FarPtr p, uint32_t rows, uint32_t bytes, uint16_t sx, uint16_t sy) {
    const platform::Memory& m = d.platform.memory();
    const raster::DisplayMemory display = driver::display(d);
    const std::span<const uint8_t> run = m.run(p, rows * bytes);
    if (!run.empty()) {
        d.raster->blit_rows(display, run.data(), uint16_t(rows), uint16_t(bytes), sx, sy);
        return;
    }
    std::array<uint8_t, raster::kRowBytes> row{};
    for (uint32_t r = 0; r < rows; ++r) {
        m.read(p + uint16_t(r * bytes), std::span(row).first(bytes));
        d.raster->blit_rows(display, row.data(), 1, uint16_t(bytes), sx, uint16_t(sy + r));
    }
}

}  // namespace

void draw_bitmap(driver::Driver& d, platform::FarPtr bitmap, uint16_t rows, uint16_t bytes_per_row, int16_t dx,
                 int16_t dy, uint16_t src_last_x, uint16_t src_last_y, uint16_t transform) {
    driver::DrawingState& s = d.state;
    s.cur_x = wrap(s.cur_x + dx);
    s.cur_y = wrap(s.cur_y + dy);
    const int16_t x = s.cur_x, y = s.cur_y;
    const uint16_t z = s.zoom;
    const uint32_t b = bytes_per_row;
    const uint32_t width = 8 * b * z, height = uint32_t(rows) * z;
    // Beyond the limits: rows without bytes, or extents that leave 16 bits.
    if (b == 0 || width >= kProductLimit || height >= kProductLimit) return;
    if (x > s.clip_xmax || y > s.clip_ymax || wrap(x + int32_t(width)) < s.clip_xmin ||
        wrap(y + int32_t(height)) < s.clip_ymin)
        return;

    const BitmapZoom zoom{d, z};
    const std::optional<uint32_t> bottom = zoom.cut_pixels(wrap(y + int32_t(height) - 1 - s.clip_ymax));
    const std::optional<uint32_t> top = zoom.cut_pixels(wrap(s.clip_ymin - y));
    const std::optional<uint32_t> right = zoom.cut_pixels(wrap(x + int32_t(width) - 1 - s.clip_xmax));
    const std::optional<uint32_t> left = zoom.cut_pixels(wrap(s.clip_xmin - x));
    const std::optional<uint16_t> tx = zoom.screen_offset(wrap(x - s.clip_xmin));
    const std::optional<uint16_t> ty = zoom.screen_offset(wrap(y - s.clip_ymin));
    // Cut values beyond the ZoomMap: refused.
    if (!bottom || !top || !right || !left || !tx || !ty) return;
    const uint16_t sx = uint16_t(*tx + s.origin_x), sy = uint16_t(*ty + s.origin_y);

    // A cut at a side goes by whole bytes: a byte partly outside is not drawn.
    uint32_t left_bytes = 0, drawn = b;
    if (*left != 0 || *right != 0) {
        left_bytes = (*left + 7) / 8;
        const uint32_t right_bytes = (*right + 7) / 8;
        if (left_bytes + right_bytes >= b) return;
        drawn = b - left_bytes - right_bytes;
    }
    if (*bottom + *top >= rows) return;
    const uint32_t remaining = rows - *bottom - *top;

    // What is left must land wholly on the display; a clip window, zoom or
    // origin that maps it elsewhere drops the bitmap.
    const uint16_t first_x = uint16_t(sx + 8 * left_bytes), first_y = uint16_t(sy + *top);
    if (first_x + 8 * drawn - 1 > raster::kMaxX || first_y + remaining - 1 > raster::kMaxY) return;

    platform::FarPtr source = bitmap;
    if (const uint8_t code = uint8_t(transform); code != 0) {
        if (uint32_t(rows) * b > kResultBytes) return;
        const std::optional<platform::FarPtr> result = transform_bitmap(d, bitmap, src_last_x, src_last_y, code);
        if (!result) return;
        source = *result;
    }
    const platform::FarPtr first = source + uint16_t(b * *top + left_bytes);
    if (drawn == b) {
        blit(d, first, remaining, b, first_x, first_y);
        return;
    }
    for (uint32_t r = 0; r < remaining; ++r) blit(d, first + uint16_t(r * b), 1, drawn, first_x, uint16_t(first_y + r));
}

}  // namespace cpt::text
