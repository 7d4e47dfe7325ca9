// transform_bitmap
//   upside-down copy (bit 2)   source rows in reverse order into the second half
//   clear                      the first half from offset 0, as far as the result can reach
//   turn                       the set source pixels ORed into the result, a byte at a time
#include "cptdrv/text/transform_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "cptdrv/raster/display_memory.h"

namespace cpt::text {

namespace {

constexpr uint32_t kHalfBytes = driver::kWorkBufferHalfOffset;

// Row sizes in bytes of pixels 0..last: a row of last + 1 pixels.
constexpr uint32_t row_bytes(uint16_t last) { return uint32_t(last >> 3) + 1; }

// Source bytes numbered from the start of the source rows.
struct DirectBytes {
    const uint8_t* bytes;
    uint8_t operator()(uint32_t i) const { return bytes[i]; }
};
// A host bitmap whose offsets wrap within its segment: read byte by byte.
struct WrappingBytes {
    const platform::Memory* memory;
    platform::FarPtr start;
    uint8_t operator()(uint32_t i) const { return memory->read8(start + uint16_t(i)); }
};

// One row of the upside-down copy, eight bytes at a time through a register,
// so that a host bitmap lying in the WorkBuffer itself (whose copy then
// overlaps it) still copies without undefined behaviour.
inline void copy_row(uint8_t* to, const uint8_t* from, uint32_t n) {
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, from + i, sizeof w);
        std::memcpy(to + i, &w, sizeof w);
    }
    for (; i < n; ++i) to[i] = from[i];
}

// The result is built a byte at a time, which sets exactly the bits that one
// OR of a 1 per set source pixel would: pixels outside the source's w columns
// and h rows are never read into it.

// Byte v with its pixels in reverse order.
constexpr std::array<uint8_t, 256> kReversed = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned k = 0; k < 8; ++k)
            if (v & (1u << k)) t[v] |= uint8_t(0x80u >> k);
    return t;
}();

// ORs 8 pixels, bits' leftmost at column x of a result row, into that row;
// x >= -7, and the pixels that would lie left of column 0 are clear.
inline void or_run(uint8_t* row, int32_t x, uint8_t bits) {
    if (x < 0) {
        row[0] |= uint8_t(bits << -x);
        return;
    }
    const unsigned shift = unsigned(x) & 7;
    row[x >> 3] |= uint8_t(bits >> shift);
    if (shift != 0) row[(x >> 3) + 1] |= uint8_t(bits << (8 - shift));
}

// Half turn: source row r, reversed, is result row h - 1 - r; source byte b's
// pixels land in columns w - 8 - 8b to w - 1 - 8b.
template <typename Source>
void half_turn(Source source, uint8_t* result, uint32_t w, uint32_t h, uint32_t bs) {
    for (uint32_t r = 0; r < h; ++r) {
        uint8_t* row = result + size_t(h - 1 - r) * bs;
        if (w % 8 == 0) {
            // Whole bytes: source byte b is result byte bs - 1 - b.
            for (uint32_t b = 0; b < bs; ++b) row[bs - 1 - b] |= kReversed[source(r * bs + b)];
            continue;
        }
        for (uint32_t b = 0; b < bs; ++b) {
            const uint32_t n = std::min(8u, w - 8 * b);  // the byte's pixels inside the source
            const uint8_t v = uint8_t(source(r * bs + b) & ~(0xFFu >> n));
            or_run(row, int32_t(w) - 8 - int32_t(8 * b), kReversed[v]);
        }
    }
}

// The 8 x 8 pixels of eight row bytes turned into eight column bytes: byte j
// of the result (from the top) holds column j, row i at bit 7 - i.
constexpr uint64_t transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// Quarter turns, in blocks of 8 source rows by one source byte. Counter-
// clockwise, source column c is result row w - 1 - c and source rows r0..r0+7
// result byte r0 / 8 of it, the top row leftmost; clockwise, column c is
// result row c and the rows land bottom row leftmost in columns h - 8 - r0 to
// h - 1 - r0. Placing the rows in the block bottom row first turns the
// transposed columns the clockwise way round.
template <bool Ccw, typename Source>
void quarter_turn(Source source, uint8_t* result, uint32_t w, uint32_t h, uint32_t bs, uint32_t rb) {
    for (uint32_t r0 = 0; r0 < h; r0 += 8) {
        const uint32_t rows = std::min(8u, h - r0);
        for (uint32_t b = 0; b < bs; ++b) {
            uint64_t block = 0;
            for (uint32_t i = 0; i < rows; ++i)
                block |= uint64_t(source((r0 + i) * bs + b)) << (Ccw ? 56 - 8 * i : 8 * i);
            block = transpose8(block);
            const uint32_t c0 = 8 * b, columns = std::min(8u, w - c0);
            for (uint32_t j = 0; j < columns; ++j) {
                const uint8_t column = uint8_t(block >> (56 - 8 * j));
                if constexpr (Ccw) result[(w - 1 - c0 - j) * rb + (r0 >> 3)] |= column;
                else if (h % 8 == 0) result[(c0 + j) * rb + ((h - 8 - r0) >> 3)] |= column;
                else or_run(result + size_t(c0 + j) * rb, int32_t(h) - 8 - int32_t(r0), column);
            }
        }
    }
}

template <typename Source>
void set_turned_pixels(Source source, uint8_t* result, Turn turn, uint32_t w, uint32_t h, uint32_t bs, uint32_t rb) {
    switch (turn) {
    case Turn::QuarterCcw: quarter_turn<true>(source, result, w, h, bs, rb); break;
    case Turn::QuarterCw: quarter_turn<false>(source, result, w, h, bs, rb); break;
    default: half_turn(source, result, w, h, bs); break;
    }
}

}  // namespace

std::optional<platform::FarPtr> transform_bitmap(driver::Driver& d, platform::FarPtr bitmap, uint16_t src_last_x,
                                                 uint16_t src_last_y, uint8_t code) {
    const driver::WorkBuffer wb = driver::work_buffer(d);
    if (!wb.exists()) return std::nullopt;
    const TransformSteps steps = transform_steps(code);
    const uint32_t w = uint32_t(src_last_x) + 1, h = uint32_t(src_last_y) + 1;
    const uint32_t bs = row_bytes(src_last_x);
    const bool quarter = steps.turn == Turn::QuarterCcw || steps.turn == Turn::QuarterCw;
    const uint32_t rb = quarter ? row_bytes(src_last_y) : bs;
    const uint32_t result_bytes = quarter ? w * rb : h * bs;
    if (h * bs > kHalfBytes || result_bytes > kHalfBytes) return std::nullopt;

    const platform::Memory& m = d.platform.memory();
    const std::span<const uint8_t> host = m.run(bitmap, h * bs);
    const platform::FarPtr work = d.work_buffer_pointer();
    if (steps.upside_down_copy) {
        uint8_t* copy = wb.second_half().data();
        for (uint32_t r = 0; r < h; ++r) {
            const uint32_t from = (h - 1 - r) * bs;
            if (!host.empty()) copy_row(copy + size_t(r) * bs, host.data() + from, bs);
            else m.read(bitmap + uint16_t(from), wb.second_half().subspan(size_t(r) * bs, bs));
        }
        if (steps.turn == Turn::None) return work + driver::kWorkBufferHalfOffset;
    }

    // The cleared area, (src_last_x + 9) x (src_last_y + 9) pixels rounded up to
    // words, covers the result; it stops at the second half, which may hold the
    // copy being read.
    const uint32_t p = (uint32_t(src_last_x) + 9) * (uint32_t(src_last_y) + 9);
    const uint32_t words = std::min((p / 8 + 1) / 2 + 1, kHalfBytes / 2);
    uint8_t* result = wb.first_half().data();
    std::memset(result, 0, size_t(words) * 2);

    if (steps.upside_down_copy)
        set_turned_pixels(DirectBytes{wb.second_half().data()}, result, steps.turn, w, h, bs, rb);
    else if (!host.empty()) set_turned_pixels(DirectBytes{host.data()}, result, steps.turn, w, h, bs, rb);
    else set_turned_pixels(WrappingBytes{&m, bitmap}, result, steps.turn, w, h, bs, rb);
    return work;
}

}  // namespace cpt::text
