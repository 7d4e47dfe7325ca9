// What the benchmarks share: an opened driver on a simulated PC, and the
// physical references a primitive is measured beside.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cptdrv/driver/driver.h"
#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/lifecycle.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/text/bitmap_font.h"
#include "reference/bresenham.h"
#include "support/recording_raster.h"

namespace cpt::bench {

// A loaded and opened driver with a full-screen clip window, called directly
// through its entry functions, as the dispatch path calls them.
struct OpenDriver {
    OpenDriver() : host(pc, frame::build_driver_image()) {
        host.load(frame::kQuietHostMarker);
        const platform::FarPtr work_segment = host.reserve(2);
        const platform::FarPtr status = host.reserve(1);
        frame::open_display(driver(), work_segment, 1, status);
        opened = pc.memory().read8(status) == 0;
        geometry::set_clip(driver(), 0, 0, raster::kMaxX, raster::kMaxY);
    }

    driver::Driver& driver() { return host.driver(); }
    raster::DisplayMemory display() { return driver::display(driver()); }
    uint8_t* display_bytes() { return pc.memory().display().data(); }

    platform::SimulatedPc pc;
    host::Host host;
    bool opened = false;
};

// The bytes of all 728 rows, back to back.
inline constexpr size_t kScreenBytes = raster::kScreenBytes;

// Combines a 64-bit mask into every word of bytes (a multiple of 8 long).
// Out of line and aligned like the driver's own word loop, so that neither
// side's speed depends on where its loop happens to land.
[[gnu::noinline]] __attribute__((aligned(64))) inline void or_words(uint8_t* bytes, size_t count, uint64_t mask) {
    for (size_t i = 0; i < count; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, sizeof w);
        w |= mask;
        std::memcpy(bytes + i, &w, sizeof w);
    }
}

[[gnu::noinline]] __attribute__((aligned(64))) inline void xor_words(uint8_t* bytes, size_t count, uint64_t mask) {
    for (size_t i = 0; i < count; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, sizeof w);
        w ^= mask;
        std::memcpy(bytes + i, &w, sizeof w);
    }
}

// One masked write, replayed by the references.
using ByteWrite = raster::ByteWrite;

inline ByteWrite pixel_write(int x, int y) {
    const raster::ScreenAddress a = raster::screen_address(uint16_t(x), uint16_t(y));
    return {a.offset, raster::kBitMask[a.bit]};
}

// The pixels of a line from (x1, y1) to (x2, y2), one write each, in drawing
// order (from the left end for shallow lines, from the top for steep ones).
inline std::vector<ByteWrite> line_pixels(int x1, int y1, int x2, int y2) {
    std::vector<ByteWrite> out;
    for (const auto& [x, y] : reference::bresenham_pixels(x1, y1, x2, y2)) out.push_back(pixel_write(x, y));
    return out;
}

// A horizontal run x1..x2 of row y as one write per byte it touches.
inline std::vector<ByteWrite> span_bytes(int x1, int x2, int y) {
    std::vector<ByteWrite> out;
    for (int x = x1; x <= x2; ++x) {
        const ByteWrite w = pixel_write(x, y);
        if (out.empty() || out.back().offset != w.offset) out.push_back(w);
        else out.back().mask = uint8_t(out.back().mask | w.mask);
    }
    return out;
}

// The writes of a patterned line: its pixels at steps 0 and 1 of every four,
// counted from the end the line is drawn from; the dark steps are not written.
inline std::vector<ByteWrite> pattern_pixels(int x1, int y1, int x2, int y2) {
    std::vector<ByteWrite> all = line_pixels(x1, y1, x2, y2), out;
    for (size_t i = 0; i < all.size(); ++i)
        if ((i & 3) < 2) out.push_back(all[i]);
    return out;
}

// Rows of source bytes combined at (sx, sy): one write per source byte when sx
// is a multiple of 8, else bytes + 1 per row, each source byte split across two.
inline std::vector<ByteWrite> blit_bytes(const std::vector<uint8_t>& source, uint16_t rows, uint16_t bytes, uint16_t sx,
                                         uint16_t sy) {
    std::vector<ByteWrite> out;
    const unsigned shift = sx & 7;
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t row = uint16_t(raster::kRowTable[sy + r] + (sx >> 3));
        uint8_t carry = 0;
        for (uint16_t b = 0; b < bytes; ++b) {
            const uint8_t v = source[size_t(r) * bytes + b];
            out.push_back({uint16_t(row + b), uint8_t(carry | (v >> shift))});
            carry = shift == 0 ? 0 : uint8_t(v << (8 - shift));
        }
        if (shift != 0) out.push_back({uint16_t(row + bytes), carry});
    }
    return out;
}

// The primitive calls a figure made, expanded as the primitives write: one
// write per pixel of a point or a non-horizontal solid line, one per byte of a
// horizontal one, one per lit pixel of a patterned line, one per byte of each
// row of a block, one per byte of each glyph row (zero rows included, as the
// glyph writer combines them too), for the dot grid the gathered row's bytes written into
// every grid row, and for combine_bytes each write at its offset from the base.
inline std::vector<ByteWrite> writes_of_calls(const std::vector<test::PrimCall>& calls) {
    std::vector<ByteWrite> out;
    auto append = [&out](const std::vector<ByteWrite>& w) { out.insert(out.end(), w.begin(), w.end()); };
    for (const test::PrimCall& c : calls) {
        switch (c.prim) {
        case test::Prim::Pixel: out.push_back(pixel_write(c.x1, c.y1)); break;
        case test::Prim::Solid:
            if (c.y1 == c.y2) append(span_bytes(std::min(c.x1, c.x2), std::max(c.x1, c.x2), c.y1));
            else append(line_pixels(c.x1, c.y1, c.x2, c.y2));
            break;
        case test::Prim::Pattern: append(pattern_pixels(c.x1, c.y1, c.x2, c.y2)); break;
        case test::Prim::FillBlock:
            for (int y = c.y1; y <= c.y2; ++y) append(span_bytes(c.x1, c.x2, y));
            break;
        case test::Prim::Glyph:
            for (size_t i = 0; i < c.bytes.size(); ++i) {
                const uint8_t code = c.bytes[i], k = code & text::kCodeMask;
                const int sx = c.x1 + 8 * int(i);
                if (k < text::kFirstGlyph || sx > raster::kMaxX + 1 - 8) continue;
                const raster::ScreenAddress a = raster::screen_address(uint16_t(sx), uint16_t(c.y1));
                auto row = [&out, &a](uint16_t rows_up, uint8_t bits) {
                    const uint16_t offset = uint16_t(a.offset - rows_up * raster::kRowBytes);
                    out.push_back({offset, uint8_t(bits >> a.bit)});
                    if (a.bit != 0) out.push_back({uint16_t(offset + 1), uint8_t(bits << (8 - a.bit))});
                };
                for (uint16_t r = 0; r < raster::kGlyphRows; ++r) row(r, text::glyph(k)[r]);
                if ((code & text::kOverbarBit) && c.y1 >= raster::kGlyphRows + 1) row(raster::kGlyphRows + 1, 0xFF);
            }
            break;
        case test::Prim::DotGrid: {
            const uint32_t x = uint32_t(c.x1), y = uint32_t(c.y1), step = uint32_t(c.x2);
            const uint32_t nx = uint32_t(c.y2), ny = uint32_t(c.extra);
            std::array<uint8_t, raster::kRowBytes> masks{};
            for (uint32_t i = 0, px = x; i < nx; ++i, px += step) masks[px >> 3] |= raster::kBitMask[px & 7];
            const uint32_t first = x >> 3, last = (x + (nx - 1) * step) >> 3;
            for (uint32_t r = 0, row = y; r < ny; ++r, row += step)
                for (uint32_t b = first; b <= last; ++b)
                    out.push_back({uint16_t(raster::kRowTable[row] + b), masks[b]});
            break;
        }
        case test::Prim::BlitRows:
            append(blit_bytes(c.bytes, uint16_t(c.y2), uint16_t(c.x2), uint16_t(c.x1), uint16_t(c.y1)));
            break;
        case test::Prim::Bytes:
            for (const ByteWrite& w : test::logged_writes(c)) out.push_back({uint16_t(c.x1 + w.offset), w.mask});
            break;
        }
    }
    return out;
}

// Out of line and aligned for the same reason as or_words: inlined, the loop
// landed across a 64-byte line in some builds and ran at half its speed.
[[gnu::noinline]] __attribute__((aligned(64))) inline void replay_or(uint8_t* display,
                                                                     const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) display[w.offset] |= w.mask;
}

// The writes draw() makes on d in OR mode, recorded from its primitive calls
// and checked once against what it draws on a dark display: both sides must
// leave the same bytes, or the result is empty. d is left in OR mode.
template <typename Draw>
std::vector<ByteWrite> recorded_writes(driver::Driver& d, Draw draw) {
    test::raster_log().clear();
    d.raster = &test::kRecordingOps;
    draw();
    std::vector<ByteWrite> writes = writes_of_calls(test::raster_log());
    test::raster_log().clear();

    d.raster = &raster::raster_ops(raster::RasterMode::Or);
    uint8_t* display = driver::display(d).bytes;
    std::memset(display, 0, raster::kDisplayBytes);
    draw();
    const std::vector<uint8_t> drawn(display, display + raster::kDisplayBytes);
    std::memset(display, 0, raster::kDisplayBytes);
    replay_or(display, writes);
    if (std::memcmp(drawn.data(), display, raster::kDisplayBytes) != 0) writes.clear();
    return writes;
}

// A reference's loop: the recorded writes replayed into display.
inline void replay_writes(benchmark::State& state, uint8_t* display, const std::vector<ByteWrite>& writes) {
    if (writes.empty()) {
        state.SkipWithError("recorded writes differ from what the driver draws");
        return;
    }
    for (auto _ : state) {
        replay_or(display, writes);
        benchmark::ClobberMemory();
    }
    state.counters["writes"] = double(writes.size());
}

}  // namespace cpt::bench
