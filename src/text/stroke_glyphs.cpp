#include "cptdrv/text/stroke_glyphs.h"

#include <array>
#include <span>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/text/stroke_walk.h"

namespace cpt::text {

namespace {

using raster::ByteWrite;

// The pen's place in the scratch display before a glyph is drawn there, its
// bit added to the column: every kept box around it stays on the display.
constexpr uint16_t kScratchColumn = 2 * kMaxKeptExtent;
constexpr uint16_t kScratchRow = 2 * kMaxKeptExtent;

// The most bytes a kept glyph can change: its rows, and the bytes a row of
// kMaxKeptExtent + 1 pixels reaches from any bit of its first byte.
constexpr int kKeptRows = kMaxKeptExtent + 1;
constexpr int kKeptRowBytes = (kMaxKeptExtent + 7) / 8 + 1;
constexpr int kMaxKeptWrites = kKeptRows * kKeptRowBytes;
static_assert(kMaxKeptWrites <= driver::GlyphCache::kPoolWrites);

// The list drawn into the dark scratch with its start at bit phase, through
// the mode's own table, then read back as writes from the start's byte; the
// scratch is left dark again. Every pixel lies in the scaled box.
const driver::KeptGlyph& keep_glyph(driver::GlyphCache& cache, const StrokeGlyph& g, int scale, raster::RasterMode mode,
                                    driver::KeptGlyph shape) {
    const raster::DisplayMemory scratch = cache.scratch();
    const geometry::ScreenPoint pen{uint16_t(kScratchColumn + glyph_phase(shape.key)), kScratchRow};
    draw_screen_list(raster::raster_ops(mode), scratch, g.words, scale, pen);

    const uint16_t pen_offset = raster::screen_address(pen.x, pen.y).offset;
    const int first_byte = (pen.x + shape.x_min) >> 3, last_byte = (pen.x + shape.x_max) >> 3;
    std::array<ByteWrite, kMaxKeptWrites> writes;
    size_t count = 0;
    for (int y = pen.y + shape.y_min; y <= pen.y + shape.y_max; ++y) {
        const uint16_t row = raster::kRowTable[size_t(y)];
        for (int b = first_byte; b <= last_byte; ++b) {
            uint8_t& byte = scratch[uint16_t(row + b)];
            if (byte == 0) continue;
            writes[count++] = {uint16_t(row + b - pen_offset), byte};
            byte = 0;
        }
    }
    return cache.keep(shape, {writes.data(), count});
}

}  // namespace

bool draw_and_keep_glyph(driver::Driver& d, const StrokeGlyph& g, int scale, geometry::ScreenPoint start) {
    const int x_min = scale * g.box.x_min, x_max = scale * g.box.x_max;
    const int y_min = scale * g.box.y_min, y_max = scale * g.box.y_max;
    if (x_max - x_min > kMaxKeptExtent || y_max - y_min > kMaxKeptExtent) return false;
    const raster::RasterMode mode = d.raster->mode;
    // The box holds the start, so every value here lies within +-kMaxKeptExtent.
    const driver::KeptGlyph shape{glyph_key(glyph_key_base(mode, scale), g.id, start.x),
                                  0,
                                  int8_t(x_min),
                                  int8_t(x_max),
                                  int8_t(y_min),
                                  int8_t(y_max),
                                  nullptr};
    if (!kept_on_display(shape, start)) return false;
    draw_kept(d, keep_glyph(d.glyph_cache, g, scale, mode, shape), start);
    return true;
}

}  // namespace cpt::text
