// The mode-following primitives, instantiated once for OR and once for XOR.
//
//   plot_pixel            one BitMask byte
//   solid_line            horizontal (span) | vertical | shallow: a span per row | line walk, every pixel
//   solid_line_on_display solid_line without the test of the ends: one step | short walks | the rest
//   pattern_line          line walk, the pixels at pattern steps 0 and 1 of every four
//   fill_block            one column through solid_line, else a span per row
//   row_spans             a span per row, as solid_line's horizontal lines; rows off the display left out
//   plot_dot_grid         one row's BitMask bytes gathered, then combined into every row
//   draw_glyphs           (glyph_rows.h) a cell's eight rows as one word, split by two word shifts off a byte boundary
//   blit_rows             (blit_rows.h) each source byte, split across two display bytes when unaligned
//   combine_bytes         one combine a write, at its offset from the base, unrolled
//
// Callers clip and map onto the display. What still arrives off the display is
// dropped whole, tested once per figure, so no write leaves the display's rows.
#include "cptdrv/raster/raster_ops.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cptdrv/raster/blit_rows.h"
#include "cptdrv/raster/combine.h"
#include "cptdrv/raster/glyph_rows.h"
#include "cptdrv/raster/line_walk.h"
#include "cptdrv/raster/span.h"

namespace cpt::raster {

namespace {

// The shortest average run along x for which a row's pixels go as one span:
// below it, a span's masks cost more than the pixels they save.
constexpr uint16_t kRunLength = 4;
constexpr uint16_t kMinRunLine = 16;
// Below this many steps a line is walked pixel by pixel: the pairwise walk's
// setup divides, which costs more than such a line's pixels.
constexpr uint16_t kShortLine = 32;
// Lines shorter than kShortWalk steps never go as long runs.
static_assert(kShortWalk <= kMinRunLine);

template <typename Combine>
void plot_pixel(DisplayMemory display, uint16_t x, uint16_t y) {
    if (!on_display(x, y)) return;
    const ScreenAddress a = screen_address(x, y);
    Combine::apply(display[a.offset], kBitMask[a.bit]);
}

template <typename Combine>
struct PixelCombine {
    DisplayMemory display;
    void operator()(uint32_t bit_address) const {
        Combine::apply(display[uint16_t(bit_address >> 3)], kBitMask[bit_address & 7]);
    }
};

// The paths of long lines, out of solid_line's body: the registers they need
// would otherwise be saved and restored on every call, which is most of the
// cost of the short lines that are the common case.
template <typename Combine>
[[gnu::noinline]] void long_span(DisplayMemory display, uint16_t offset, uint16_t x1, uint16_t x2) {
    write_span<Combine>(display, offset, x1, x2);
}

template <typename Combine>
[[gnu::noinline]] void shallow_runs(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    walk_shallow_runs(x1, y1, x2, y2, [display](uint16_t xa, uint16_t xb, uint16_t y) {
        write_span<Combine>(display, screen_address(xa, y).offset, xa, xb);
    });
}

template <typename Combine>
[[gnu::noinline]] void long_walk(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    walk_pairs<2>(line_walk(x1, y1, x2, y2), PixelCombine<Combine>{display});
}

// Lines of every other kind: horizontal spans, vertical columns, rows of
// runs, and the walks of lines at least kShortWalk steps long.
template <typename Combine>
[[gnu::noinline]] void sorted_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    // A horizontal line given right to left, or a vertical one bottom to top,
    // draws the same pixels as given the other way.
    if (y1 == y2) {
        if (x1 > x2) std::swap(x1, x2);
        const ScreenAddress a = screen_address(x1, y1);
        if (a.bit + uint32_t(x2 - x1) < kByteSpanPixels)
            write_byte_span<Combine>(display, a.offset, a.bit, uint32_t(x2 - x1));
        else long_span<Combine>(display, a.offset, x1, x2);
        return;
    }
    if (x1 == x2) {
        if (y1 > y2) std::swap(y1, y2);
        ScreenAddress a = screen_address(x1, y1);
        const uint8_t mask = kBitMask[a.bit];
        for (uint16_t y = y1;; a.offset = uint16_t(a.offset + kRowBytes)) {
            Combine::apply(display[a.offset], mask);
            if (y++ == y2) break;
        }
        return;
    }
    // A line at least kRunLength times as long as it rises goes a row at a
    // time, each row's run one span; any other line pixel by pixel.
    const uint16_t adx = x1 <= x2 ? uint16_t(x2 - x1) : uint16_t(x1 - x2);
    const uint16_t ady = y1 <= y2 ? uint16_t(y2 - y1) : uint16_t(y1 - y2);
    if (adx >= kRunLength * ady && adx >= kMinRunLine) {
        shallow_runs<Combine>(display, x1, y1, x2, y2);
        return;
    }
    // A 45-degree line of any length is one fixed stride; the walk of any
    // other long line is set up where the short ones do not pay for it.
    if (adx != ady && std::max(adx, ady) >= kShortLine) {
        long_walk<Combine>(display, x1, y1, x2, y2);
        return;
    }
    const LineWalk walk = line_walk(x1, y1, x2, y2);
    if (adx == ady) walk_diagonal(walk, PixelCombine<Combine>{display});
    else walk_pixels(walk, PixelCombine<Combine>{display});
}

// A line one step long on both axes is its two ends.
template <typename Combine>
void one_step_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const ScreenAddress a = screen_address(x1, y1), b = screen_address(x2, y2);
    Combine::apply(display[a.offset], kBitMask[a.bit]);
    Combine::apply(display[b.offset], kBitMask[b.bit]);
}

// A line by its kind (line.kind, its kShortLines entry). A short line
// (line_walk.h) goes a row at a time when shallow, each row's run one
// four-byte write, and pixel by pixel, a pixel a row, when steep or at 45
// degrees. Longer lines go to sorted_line. Precondition: both ends on the display.
template <typename Combine>
void line_of_kind(DisplayMemory display, const ShortLine& line, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const LineKind kind = line.kind;
    if (kind == LineKind::ShortShallow) {
        short_shallow_runs(line, x1, y1, x2, y2, [display](uint16_t offset, uint32_t masks) {
            combine_word<Combine, uint32_t>(display, offset, __builtin_bswap32(masks));
        });
        return;
    }
    if (kind == LineKind::ShortSteep) {
        walk_short(short_steep_walk(x1, y1, x2, y2), PixelCombine<Combine>{display});
        return;
    }
    if (kind == LineKind::OneStep) {
        one_step_line<Combine>(display, x1, y1, x2, y2);
        return;
    }
    sorted_line<Combine>(display, x1, y1, x2, y2);
}

template <typename Combine>
void solid_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    if (ends_on_display(x1, y1, x2, y2)) line_of_kind<Combine>(display, short_line(x1, y1, x2, y2), x1, y1, x2, y2);
}

// Out of solid_line_on_display's body, so that a line one step long saves no
// registers for the others.
template <typename Combine>
[[gnu::noinline]] void longer_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    line_of_kind<Combine>(display, short_line(x1, y1, x2, y2), x1, y1, x2, y2);
}

// solid_line for a caller that has tested the ends: a line one step long,
// the one most often drawn, is told from its steps before any table is read.
template <typename Combine>
__attribute__((aligned(64))) void solid_line_on_display(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2,
                                                        uint16_t y2) {
    const uint16_t dx = uint16_t(x2 - x1), dy = uint16_t(y2 - y1);
    if (uint16_t(dx + 1) <= 2 && uint16_t(dy + 1) <= 2 && (dx | dy) != 0) {
        one_step_line<Combine>(display, x1, y1, x2, y2);
        return;
    }
    longer_line<Combine>(display, x1, y1, x2, y2);
}

template <typename Combine>
void pattern_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    if (!on_display(x1, y1) || !on_display(x2, y2)) return;
    // Pattern steps 2 and 3 of every four would combine 00h, which changes
    // nothing: only steps 0 and 1 are visited.
    walk_pairs<4>(line_walk(x1, y1, x2, y2), PixelCombine<Combine>{display});
}

template <typename Combine>
void fill_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    if (!block_on_display(sx1, sy1, sx2, sy2)) return;
    if (sx1 == sx2) {
        solid_line<Combine>(display, sx1, sy1, sx1, sy2);
        return;
    }
    write_block_spans<Combine>(display, sx1, sy1, sx2, sy2);
}

// write_short_span's run mask for pixels b..e of eight bytes, as two tables
// already in memory order: the pixels from b on, and those up to e.
constexpr std::array<uint64_t, 8> kWordFrom = [] {
    std::array<uint64_t, 8> t{};
    for (uint32_t b = 0; b < t.size(); ++b) t[b] = __builtin_bswap64(~uint64_t(0) >> b);
    return t;
}();
constexpr std::array<uint64_t, kShortSpanPixels> kWordTo = [] {
    std::array<uint64_t, kShortSpanPixels> t{};
    for (uint32_t e = 0; e < t.size(); ++e) t[e] = __builtin_bswap64(~uint64_t(0) << (63 - e));
    return t;
}();

// A row that is empty, off the display or longer than one word. Within two
// words the first takes the pixels from b on, the second those up to the last
// (the sixteen bytes stay inside the segment, as the last row ends 16 bytes
// before it); a longer row goes through write_span.
static_assert(size_t(kRows) * kRowBytes + 2 * sizeof(uint64_t) <= kDisplayBytes);
template <typename Combine>
[[gnu::noinline]] void row_span_slow_path(DisplayMemory display, uint32_t row_offset, Span s) {
    if (s.x1 > s.x2 || s.x2 > kMaxX) return;
    const uint32_t b = s.x1 & 7, last = b + uint32_t(s.x2 - s.x1);
    const uint16_t offset = uint16_t(row_offset + (s.x1 >> 3));
    if (last < 2 * kShortSpanPixels) {
        combine_word<Combine>(display, offset, kWordFrom[b]);
        combine_word<Combine>(display, uint16_t(offset + sizeof(uint64_t)), kWordTo[last - kShortSpanPixels]);
        return;
    }
    write_span<Combine>(display, offset, s.x1, s.x2);
}

template <typename Combine>
void row_spans(DisplayMemory display, uint16_t first_row, const Span* spans, uint16_t count) {
    const uint32_t rows = std::min<uint32_t>(count, first_row <= kMaxY ? kRows - first_row : 0);
    // The rows lie back to back: each row's offset is the one before's plus a row.
    uint32_t row_offset = uint32_t(first_row) * kRowBytes;
#pragma GCC unroll 2
    for (uint32_t i = 0; i < rows; ++i, row_offset += kRowBytes) {
        const Span s = spans[i];
        const uint32_t x1 = s.x1, x2 = s.x2;
        // The span's last pixel counted from the first one's byte; x1 > x2
        // wraps it past any short span.
        const uint32_t b = x1 & 7, last = b + (x2 - x1);
        if (last >= kShortSpanPixels || x2 > kMaxX) {
            row_span_slow_path<Combine>(display, row_offset, s);
            continue;
        }
        // write_short_span, its masks from the tables. The offset stays within
        // the segment (row_offset + x1 / 8 < kRows * kRowBytes).
        combine_word<Combine>(display, uint16_t(row_offset + (x1 >> 3)), kWordFrom[b] & kWordTo[last]);
    }
}

// Every row of the grid holds the same dots, so their masks are gathered into
// one row once and that row is combined byte by byte into each grid row. The
// dots of a row are distinct pixels, so one combine of the gathered byte is the
// same as one combine per dot, in either mode.
template <typename Combine>
void plot_dot_grid(DisplayMemory display, uint16_t x, uint16_t y, uint16_t step, uint16_t nx, uint16_t ny) {
    if (step == 0 || nx == 0 || ny == 0) return;
    if (!on_display(uint16_t(std::min<uint32_t>(x + uint32_t(nx - 1) * step, 0xFFFF)),
                    uint16_t(std::min<uint32_t>(y + uint32_t(ny - 1) * step, 0xFFFF))))
        return;
    std::array<uint8_t, kRowBytes> masks{};
    uint32_t pos = x;
    for (uint16_t i = 0; i < nx; ++i, pos += step) masks[pos >> 3] |= kBitMask[pos & 7];
    const uint16_t first = uint16_t(x >> 3);
    const uint16_t bytes = uint16_t(((pos - step) >> 3) - first + 1);
    uint32_t row = y;
    for (uint16_t r = 0; r < ny; ++r, row += step) {
        uint8_t* dst = &display[uint16_t(kRowTable[row] + first)];
        const uint8_t* src = masks.data() + first;
        for (uint16_t b = 0; b < bytes; ++b) Combine::apply(dst[b], src[b]);
    }
}

template <typename Combine>
void combine_bytes(DisplayMemory display, uint16_t base, const ByteWrite* writes, uint16_t count) {
    // A kept glyph is a few dozen writes: unrolled, the loop's own count
    // and branch cost less than the writes.
#pragma GCC unroll 4
    for (const ByteWrite* w = writes; w != writes + count; ++w) {
        const uint16_t offset = uint16_t(base + w->offset);
        Combine::apply(display[offset], w->mask);
    }
}

template <typename Combine>
constexpr RasterOps make_ops(RasterMode mode) {
    return {
        .mode = mode,
        .plot_pixel = &plot_pixel<Combine>,
        .solid_line = &solid_line<Combine>,
        .solid_line_on_display = &solid_line_on_display<Combine>,
        .pattern_line = &pattern_line<Combine>,
        .fill_block = &fill_block<Combine>,
        .row_spans = &row_spans<Combine>,
        .plot_dot_grid = &plot_dot_grid<Combine>,
        .draw_glyphs = &draw_glyphs<Combine>,
        .blit_rows = &blit_rows<Combine>,
        .combine_bytes = &combine_bytes<Combine>,
    };
}

constexpr RasterOps kOrOps = make_ops<OrCombine>(RasterMode::Or);
constexpr RasterOps kXorOps = make_ops<XorCombine>(RasterMode::Xor);

}  // namespace

const RasterOps& raster_ops(RasterMode mode) { return mode == RasterMode::Or ? kOrOps : kXorOps; }

}  // namespace cpt::raster
