// The raster core beside its physical references, in one run: each figure is
// measured as the driver draws it ("driver") and as the least work that
// produces the same bytes ("reference"); the ratio of the two is the figure of merit.
//
// Rectangles and screen areas are measured through their entry functions on
// an opened driver; lines through the active RasterOps table, as the line
// entries call them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cptdrv/geometry/area_entries.h"
#include "cptdrv/geometry/mode_entries.h"
#include "cptdrv/geometry/rect_entries.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::bench {
namespace {

using raster::kMaxX;
using raster::kMaxY;

// A mask the compiler cannot see is all ones, so the word loops really combine.
uint64_t opaque_all_ones() {
    uint64_t m = ~uint64_t(0);
    benchmark::DoNotOptimize(m);
    return m;
}

// ---- Full-screen rectangles --------------------------------------------

void BM_clear_rect(benchmark::State& state) {
    OpenDriver o;
    for (auto _ : state) {
        geometry::clear_rect(o.driver(), 0, 0, kMaxX, kMaxY);
        benchmark::ClobberMemory();
    }
}

void BM_clear_rect_reference(benchmark::State& state) {
    OpenDriver o;
    for (auto _ : state) {
        std::memset(o.display_bytes(), 0, kScreenBytes);
        benchmark::ClobberMemory();
    }
}

void BM_fill_rect_or(benchmark::State& state) {
    OpenDriver o;
    for (auto _ : state) {
        geometry::fill_rect(o.driver(), 0, 0, kMaxX, kMaxY);
        benchmark::ClobberMemory();
    }
}

void BM_fill_rect_or_reference(benchmark::State& state) {
    OpenDriver o;
    const uint64_t mask = opaque_all_ones();
    for (auto _ : state) {
        or_words(o.display_bytes(), kScreenBytes, mask);
        benchmark::ClobberMemory();
    }
}

void BM_fill_rect_xor(benchmark::State& state) {
    OpenDriver o;
    geometry::set_xor_mode(o.driver());
    for (auto _ : state) {
        geometry::fill_rect(o.driver(), 0, 0, kMaxX, kMaxY);
        benchmark::ClobberMemory();
    }
}

void BM_fill_rect_xor_reference(benchmark::State& state) {
    OpenDriver o;
    const uint64_t mask = opaque_all_ones();
    for (auto _ : state) {
        xor_words(o.display_bytes(), kScreenBytes, mask);
        benchmark::ClobberMemory();
    }
}

void BM_invert_rect(benchmark::State& state) {
    OpenDriver o;
    for (auto _ : state) {
        geometry::invert_rect(o.driver(), 0, 0, kMaxX, kMaxY);
        benchmark::ClobberMemory();
    }
}

void BM_invert_rect_reference(benchmark::State& state) {
    OpenDriver o;
    const uint64_t mask = opaque_all_ones();
    for (auto _ : state) {
        xor_words(o.display_bytes(), kScreenBytes, mask);
        benchmark::ClobberMemory();
    }
}

// ---- Lines -------------------------------------------------------------

struct Line {
    int x1, y1, x2, y2;
};

constexpr Line kHorizontal{0, 364, kMaxX, 364};
constexpr Line kVertical{360, 0, 360, kMaxY};
constexpr Line kDiagonal{0, 0, kMaxX, kMaxX};
constexpr Line kShallow{0, 100, kMaxX, 400};
constexpr Line kSteep{100, 0, 400, kMaxY};
constexpr Line kPattern{0, 100, kMaxX, 400};

using LinePrimitive = void (*)(raster::DisplayMemory, uint16_t, uint16_t, uint16_t, uint16_t);

// The writes the reference replays for a line, checked once against what the
// driver draws on a dark display, so both sides make the same bytes.
std::vector<ByteWrite> checked_writes(OpenDriver& o, LinePrimitive draw, const Line& l, std::vector<ByteWrite> writes,
                                      benchmark::State& state) {
    std::memset(o.display_bytes(), 0, kScreenBytes);
    draw(o.display(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
    std::vector<uint8_t> drawn(o.display_bytes(), o.display_bytes() + kScreenBytes);
    std::memset(o.display_bytes(), 0, kScreenBytes);
    replay_or(o.display_bytes(), writes);
    if (std::memcmp(drawn.data(), o.display_bytes(), kScreenBytes) != 0)
        state.SkipWithError("reference writes differ from the driver's line");
    return writes;
}

std::vector<ByteWrite> solid_writes(const Line& l) {
    return l.y1 == l.y2 ? span_bytes(l.x1, l.x2, l.y1) : line_pixels(l.x1, l.y1, l.x2, l.y2);
}

void BM_solid_line(benchmark::State& state, Line l) {
    OpenDriver o;
    const raster::RasterOps& ops = *o.driver().raster;
    for (auto _ : state) {
        ops.solid_line(o.display(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
        benchmark::ClobberMemory();
    }
}

void BM_solid_line_reference(benchmark::State& state, Line l) {
    OpenDriver o;
    const std::vector<ByteWrite> writes = checked_writes(o, o.driver().raster->solid_line, l, solid_writes(l), state);
    for (auto _ : state) {
        replay_or(o.display_bytes(), writes);
        benchmark::ClobberMemory();
    }
}

void BM_pattern_line(benchmark::State& state, Line l) {
    OpenDriver o;
    const raster::RasterOps& ops = *o.driver().raster;
    for (auto _ : state) {
        ops.pattern_line(o.display(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
        benchmark::ClobberMemory();
    }
}

// One write per lit pixel, as the rasterizer skips the dark steps.
void BM_pattern_line_reference(benchmark::State& state, Line l) {
    OpenDriver o;
    const std::vector<ByteWrite> writes =
        checked_writes(o, o.driver().raster->pattern_line, l, pattern_pixels(l.x1, l.y1, l.x2, l.y2), state);
    for (auto _ : state) {
        replay_or(o.display_bytes(), writes);
        benchmark::ClobberMemory();
    }
}

// Sets of lines of one kind, in both directions: long and shallow (700
// pixels, rising at most 1 in 8), of slopes up to 1, and short (10 pixels,
// every slope). The reference replays their bytes, each byte's pixels of one
// row merged into one write, as few writes as give those bytes.
enum class LineSet { LongShallow, LongUpToDiagonal, Short };

std::vector<Line> line_set(LineSet kind) {
    std::vector<Line> v;
    for (int k = 0; k < 64; ++k) {
        const int y = 10 + 9 * k;
        Line l{};
        switch (kind) {
        case LineSet::LongShallow: l = {10, y, 709, y + (k * 87) / 63}; break;
        case LineSet::LongUpToDiagonal: l = {10, 10, 709, 10 + (k * 699) / 63}; break;
        case LineSet::Short: l = {100 + k, y, 109 + k, y + (k % 10)}; break;
        }
        if (k & 1) l = {l.x2, l.y2, l.x1, l.y1};
        if (k & 2) l = {l.x1, kMaxY - l.y1, l.x2, kMaxY - l.y2};
        v.push_back(l);
    }
    return v;
}

std::vector<ByteWrite> merged_writes(const std::vector<Line>& lines) {
    std::vector<ByteWrite> out;
    for (const Line& l : lines) {
        int last_y = -1;
        for (const auto& [x, y] : reference::bresenham_pixels(l.x1, l.y1, l.x2, l.y2)) {
            const ByteWrite w = pixel_write(x, y);
            if (y == last_y && out.back().offset == w.offset) out.back().mask = uint8_t(out.back().mask | w.mask);
            else out.push_back(w);
            last_y = y;
        }
    }
    return out;
}

void BM_solid_line_set(benchmark::State& state, LineSet kind) {
    OpenDriver o;
    const std::vector<Line> lines = line_set(kind);
    const raster::RasterOps& ops = *o.driver().raster;
    for (auto _ : state) {
        for (const Line& l : lines)
            ops.solid_line(o.display(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
        benchmark::ClobberMemory();
    }
}

void BM_solid_line_set_reference(benchmark::State& state, LineSet kind) {
    OpenDriver o;
    const std::vector<Line> lines = line_set(kind);
    const std::vector<ByteWrite> writes = merged_writes(lines);
    std::memset(o.display_bytes(), 0, kScreenBytes);
    for (const Line& l : lines)
        o.driver().raster->solid_line(o.display(), uint16_t(l.x1), uint16_t(l.y1), uint16_t(l.x2), uint16_t(l.y2));
    const std::vector<uint8_t> drawn(o.display_bytes(), o.display_bytes() + kScreenBytes);
    std::memset(o.display_bytes(), 0, kScreenBytes);
    replay_or(o.display_bytes(), writes);
    if (std::memcmp(drawn.data(), o.display_bytes(), kScreenBytes) != 0)
        state.SkipWithError("reference writes differ from the driver's lines");
    for (auto _ : state) {
        replay_or(o.display_bytes(), writes);
        benchmark::ClobberMemory();
    }
}

// ---- Screen areas --------------------------------------------------------

constexpr uint16_t kAreaRows = 182;  // the most the WorkBuffer holds
constexpr size_t kAreaBytes = size_t(kAreaRows) * raster::kRowBytes;

void BM_save_restore_area(benchmark::State& state) {
    OpenDriver o;
    for (auto _ : state) {
        geometry::save_area(o.driver(), 0, 0, kMaxX, kAreaRows - 1);
        geometry::restore_area(o.driver());
        benchmark::ClobberMemory();
    }
}

void BM_save_restore_area_reference(benchmark::State& state) {
    OpenDriver o;
    uint8_t* work = driver::work_buffer(o.driver()).bytes().data();
    for (auto _ : state) {
        std::memcpy(work, o.display_bytes(), kAreaBytes);
        benchmark::ClobberMemory();
        std::memcpy(o.display_bytes(), work, kAreaBytes);
        benchmark::ClobberMemory();
    }
}

void BM_read_rows(benchmark::State& state) {
    OpenDriver o;
    const platform::FarPtr report = o.host.reserve(6);
    for (auto _ : state) {
        geometry::read_rows(o.driver(), 0, kAreaRows, report);
        benchmark::ClobberMemory();
    }
}

void BM_read_rows_reference(benchmark::State& state) {
    OpenDriver o;
    uint8_t* work = driver::work_buffer(o.driver()).bytes().data();
    for (auto _ : state) {
        std::memcpy(work, o.display_bytes(), kAreaBytes);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_clear_rect);
BENCHMARK(BM_clear_rect_reference);
BENCHMARK(BM_fill_rect_or);
BENCHMARK(BM_fill_rect_or_reference);
BENCHMARK(BM_fill_rect_xor);
BENCHMARK(BM_fill_rect_xor_reference);
BENCHMARK(BM_invert_rect);
BENCHMARK(BM_invert_rect_reference);
BENCHMARK_CAPTURE(BM_solid_line, horizontal, kHorizontal);
BENCHMARK_CAPTURE(BM_solid_line_reference, horizontal, kHorizontal);
BENCHMARK_CAPTURE(BM_solid_line, vertical, kVertical);
BENCHMARK_CAPTURE(BM_solid_line_reference, vertical, kVertical);
BENCHMARK_CAPTURE(BM_solid_line, diagonal, kDiagonal);
BENCHMARK_CAPTURE(BM_solid_line_reference, diagonal, kDiagonal);
BENCHMARK_CAPTURE(BM_solid_line, shallow, kShallow);
BENCHMARK_CAPTURE(BM_solid_line_reference, shallow, kShallow);
BENCHMARK_CAPTURE(BM_solid_line, steep, kSteep);
BENCHMARK_CAPTURE(BM_solid_line_reference, steep, kSteep);
BENCHMARK_CAPTURE(BM_pattern_line, shallow, kPattern);
BENCHMARK_CAPTURE(BM_pattern_line_reference, shallow, kPattern);
BENCHMARK_CAPTURE(BM_pattern_line, steep, kSteep);
BENCHMARK_CAPTURE(BM_pattern_line_reference, steep, kSteep);
BENCHMARK_CAPTURE(BM_solid_line_set, long_shallow, LineSet::LongShallow);
BENCHMARK_CAPTURE(BM_solid_line_set_reference, long_shallow, LineSet::LongShallow);
BENCHMARK_CAPTURE(BM_solid_line_set, long_up_to_diagonal, LineSet::LongUpToDiagonal);
BENCHMARK_CAPTURE(BM_solid_line_set_reference, long_up_to_diagonal, LineSet::LongUpToDiagonal);
BENCHMARK_CAPTURE(BM_solid_line_set, short, LineSet::Short);
BENCHMARK_CAPTURE(BM_solid_line_set_reference, short, LineSet::Short);
BENCHMARK(BM_save_restore_area);
BENCHMARK(BM_save_restore_area_reference);
BENCHMARK(BM_read_rows);
BENCHMARK(BM_read_rows_reference);

}  // namespace cpt::bench
