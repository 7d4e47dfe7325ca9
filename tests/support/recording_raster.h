// A RasterOps table that logs every primitive call, then draws it through the
// OR table. Tests compare the log where the order of calls is the behaviour;
// benchmarks expand it into the writes their references replay.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::test {

enum class Prim { Pixel, Solid, Pattern, FillBlock, DotGrid, Glyph, BlitRows, Bytes };

// The primitive's arguments in its own order; bytes holds what a primitive
// is handed by reference (a glyph's rows, the source bytes of blit_rows, the
// writes of combine_bytes as offset low, offset high, mask).
struct PrimCall {
    Prim prim;
    int x1, y1, x2 = 0, y2 = 0, extra = 0;
    std::vector<uint8_t> bytes{};
    bool operator==(const PrimCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PrimCall& c) {
    static const char* names[] = {"plot_pixel",    "solid_line",  "pattern_line", "fill_block",
                                  "plot_dot_grid", "draw_glyphs", "blit_rows",    "combine_bytes"};
    return os << names[int(c.prim)] << "(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ", " << c.extra
              << ")";
}

// The calls since the log was last cleared, in order.
inline std::vector<PrimCall>& raster_log() {
    static std::vector<PrimCall> calls;
    return calls;
}

namespace recording {

inline const raster::RasterOps& drawn() { return raster::raster_ops(raster::RasterMode::Or); }

inline void plot_pixel(raster::DisplayMemory m, uint16_t x, uint16_t y) {
    raster_log().push_back({Prim::Pixel, x, y});
    drawn().plot_pixel(m, x, y);
}
inline void solid_line(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    raster_log().push_back({Prim::Solid, x1, y1, x2, y2});
    drawn().solid_line(m, x1, y1, x2, y2);
}
inline void pattern_line(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    raster_log().push_back({Prim::Pattern, x1, y1, x2, y2});
    drawn().pattern_line(m, x1, y1, x2, y2);
}
inline void fill_block(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    raster_log().push_back({Prim::FillBlock, x1, y1, x2, y2});
    drawn().fill_block(m, x1, y1, x2, y2);
}
// Logged as one solid_line a drawn row, in order, as the rows would be drawn
// one call each.
inline void row_spans(raster::DisplayMemory m, uint16_t first_row, const raster::Span* spans, uint16_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const raster::Span s = spans[i];
        const uint32_t y = first_row + i;
        if (s.x1 <= s.x2 && s.x2 <= raster::kMaxX && y <= raster::kMaxY)
            raster_log().push_back({Prim::Solid, s.x1, int(y), s.x2, int(y)});
    }
    drawn().row_spans(m, first_row, spans, count);
}

inline void plot_dot_grid(raster::DisplayMemory m, uint16_t x, uint16_t y, uint16_t step, uint16_t nx, uint16_t ny) {
    raster_log().push_back({Prim::DotGrid, x, y, step, nx, ny});
    drawn().plot_dot_grid(m, x, y, step, nx, ny);
}

// Logged as (sx, sy, count) with the codes; the font is the driver's one.
inline void draw_glyphs(raster::DisplayMemory m, const raster::GlyphRows* font, const uint8_t* codes, uint16_t count,
                        uint16_t sx, uint16_t sy) {
    raster_log().push_back({Prim::Glyph, sx, sy, count, 0, 0, {codes, codes + count}});
    drawn().draw_glyphs(m, font, codes, count, sx, sy);
}

// Logged as (sx, sy, bytes, rows) with the source bytes.
inline void blit_rows(raster::DisplayMemory m, const uint8_t* source, uint16_t rows, uint16_t bytes, uint16_t sx,
                      uint16_t sy) {
    raster_log().push_back({Prim::BlitRows, sx, sy, bytes, rows, 0, {source, source + size_t(rows) * bytes}});
    drawn().blit_rows(m, source, rows, bytes, sx, sy);
}

// Logged as (base, count) with the writes.
inline void combine_bytes(raster::DisplayMemory m, uint16_t base, const raster::ByteWrite* writes, uint16_t count) {
    PrimCall c{Prim::Bytes, base, 0, count};
    for (uint16_t i = 0; i < count; ++i)
        c.bytes.insert(c.bytes.end(), {uint8_t(writes[i].offset), uint8_t(writes[i].offset >> 8), writes[i].mask});
    raster_log().push_back(std::move(c));
    drawn().combine_bytes(m, base, writes, count);
}

}  // namespace recording

// Every member must be named: a primitive missing here does not compile.
inline constexpr raster::RasterOps kRecordingOps{
    .mode = raster::RasterMode::Or,
    .plot_pixel = &recording::plot_pixel,
    .solid_line = &recording::solid_line,
    // Lines come through solid_line, in the order the interface gives them.
    .solid_line_on_display = nullptr,
    .pattern_line = &recording::pattern_line,
    .fill_block = &recording::fill_block,
    .row_spans = &recording::row_spans,
    .plot_dot_grid = &recording::plot_dot_grid,
    .draw_glyphs = &recording::draw_glyphs,
    .blit_rows = &recording::blit_rows,
    .combine_bytes = &recording::combine_bytes,
};

// The writes a logged combine_bytes call was handed.
inline std::vector<raster::ByteWrite> logged_writes(const PrimCall& c) {
    std::vector<raster::ByteWrite> writes;
    for (size_t i = 0; i + 2 < c.bytes.size(); i += 3)
        writes.push_back({uint16_t(c.bytes[i] | c.bytes[i + 1] << 8), c.bytes[i + 2]});
    return writes;
}

}  // namespace cpt::test
