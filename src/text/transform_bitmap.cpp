// transform_bitmap
//   upside-down copy (bit 2)   source rows in reverse order into the second half
//   clear                      the first half from offset 0, as far as the result can reach
//   turn                       one OR of a 1 into the result per set source pixel
#include "text/transform_bitmap.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "raster/display_memory.h"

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

// ORs a 1 into the result for every set pixel of the w x h source (rows of bs
// bytes); result rows hold rb bytes. Clear pixels OR in 0, which leaves the
// result as it is, so the loop has no branch on the pixel.
template <typename Source>
void set_turned_pixels(Source source, uint8_t* result, Turn turn, uint32_t w, uint32_t h, uint32_t bs, uint32_t rb) {
    for (uint32_t r = 0; r < h; ++r) {
        const uint32_t row = r * bs;
        for (uint32_t b = 0, c = 0; b < bs; ++b) {
            uint8_t v = source(row + b);
            const uint32_t end = std::min(c + 8, w);
            for (; c < end; ++c, v = uint8_t(v << 1)) {
                const uint8_t lit = uint8_t(-(v >> 7));
                uint32_t x, y;
                switch (turn) {
                case Turn::QuarterCcw: x = r, y = w - 1 - c; break;
                case Turn::QuarterCw: x = h - 1 - r, y = c; break;
                default: x = w - 1 - c, y = h - 1 - r; break;
                }
                result[y * rb + (x >> 3)] |= uint8_t(lit & raster::kBitMask[x & 7]);
            }
        }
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
            if (!host.empty())
                std::memmove(copy + r * bs, host.data() + from, bs);  // the host may point into the WorkBuffer
            else
                m.read(bitmap + uint16_t(from), wb.second_half().subspan(r * bs, bs));
        }
        if (steps.turn == Turn::None) return work + driver::kWorkBufferHalfOffset;
    }

    // The cleared area, (src_last_x + 9) x (src_last_y + 9) pixels rounded up to
    // words, covers the result; it stops at the second half, which may hold the
    // copy being read.
    const uint32_t p = (uint32_t(src_last_x) + 9) * (uint32_t(src_last_y) + 9);
    const uint32_t words = std::min((p / 8 + 1) / 2 + 1, kHalfBytes / 2);
    uint8_t* result = wb.first_half().data();
    std::memset(result, 0, words * 2);

    if (steps.upside_down_copy)
        set_turned_pixels(DirectBytes{wb.second_half().data()}, result, steps.turn, w, h, bs, rb);
    else if (!host.empty())
        set_turned_pixels(DirectBytes{host.data()}, result, steps.turn, w, h, bs, rb);
    else
        set_turned_pixels(WrappingBytes{&m, bitmap}, result, steps.turn, w, h, bs, rb);
    return work;
}

}  // namespace cpt::text
