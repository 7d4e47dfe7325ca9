// Bitmap and stroke text, each beside a replay of the driver's own display
// writes: the primitive calls a run of strings makes are recorded once, each
// expanded into the (offset, mask) writes that primitive makes (eight a glyph,
// sixteen off a byte boundary), checked against the bytes the driver draws,
// and replayed as display[offset] |= mask. Report driver / reference per pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/text/bitmap_text.h"
#include "cptdrv/text/stroke_text.h"
#include "support/recording_raster.h"

namespace {

using namespace cpt;
using bench::ByteWrite;

constexpr int kBitmapStrings = 125;
constexpr int kBitmapLength = 80;  // 125 strings of 80: 10,000 characters
constexpr int kStrokeStrings = 50;
constexpr int kStrokeLength = 20;  // 50 strings of 20: 1,000 characters
constexpr int16_t kStrokeSize = 4;

// Printable characters in turn, so every glyph and list is drawn.
std::string sample(int length, int start) {
    std::string s;
    for (int i = 0; i < length; ++i) s += char(0x21 + (start + i) % 94);
    return s;
}

struct Run {
    int16_t x, y;
    platform::FarPtr text;
};

struct TextBench {
    bench::OpenDriver o;
    std::vector<Run> runs;
    int16_t size = 0;  // 0: bitmap text

    void draw() {
        for (const Run& r : runs) {
            if (size == 0) text::text_pstr(o.driver(), r.text, r.x, r.y);
            else text::text_pstr_sized(o.driver(), r.text, r.x, r.y, size);
        }
    }
};

// Bitmap strings at column x0 (a multiple of 8 or not), baselines 5 rows apart.
void bitmap_runs(TextBench& b, int16_t x0) {
    for (int i = 0; i < kBitmapStrings; ++i) {
        const std::string s = sample(kBitmapLength, i);
        std::vector<uint8_t> bytes{uint8_t(s.size())};
        bytes.insert(bytes.end(), s.begin(), s.end());
        b.runs.push_back({x0, int16_t(8 + 5 * i), b.o.host.place(bytes)});
    }
}

void stroke_runs(TextBench& b) {
    b.size = kStrokeSize;
    for (int i = 0; i < kStrokeStrings; ++i) {
        const std::string s = sample(kStrokeLength, i * 7);
        std::vector<uint8_t> bytes{uint8_t(s.size())};
        bytes.insert(bytes.end(), s.begin(), s.end());
        b.runs.push_back({int16_t(20 + 3 * (i % 10)), int16_t(40 + 13 * i), b.o.host.place(bytes)});
    }
}

// The writes of all runs, empty when their replay does not give the driver's bytes.
std::vector<ByteWrite> writes_of(TextBench& b) {
    test::raster_log().clear();
    b.o.driver().raster = &test::kRecordingOps;
    b.draw();
    std::vector<ByteWrite> writes = bench::writes_of_calls(test::raster_log());
    test::raster_log().clear();
    b.o.driver().raster = &raster::raster_ops(raster::RasterMode::Or);

    uint8_t* display = b.o.display_bytes();
    std::memset(display, 0, raster::kDisplayBytes);
    b.draw();
    const std::vector<uint8_t> drawn(display, display + raster::kDisplayBytes);
    std::memset(display, 0, raster::kDisplayBytes);
    bench::replay_or(display, writes);
    if (std::memcmp(drawn.data(), display, raster::kDisplayBytes) != 0) writes.clear();
    return writes;
}

void driver_side(benchmark::State& state, TextBench& b) {
    for (auto _ : state) {
        b.draw();
        benchmark::ClobberMemory();
    }
}

void reference_side(benchmark::State& state, TextBench& b) {
    const std::vector<ByteWrite> writes = writes_of(b);
    if (writes.empty()) {
        state.SkipWithError("recorded writes differ from what the driver draws");
        return;
    }
    uint8_t* display = b.o.display_bytes();
    for (auto _ : state) {
        bench::replay_or(display, writes);
        benchmark::ClobberMemory();
    }
    state.counters["writes"] = double(writes.size());
}

void aligned(TextBench& b) { bitmap_runs(b, 0); }
void unaligned(TextBench& b) { bitmap_runs(b, 3); }

// One side of a pair, on a bench set up afresh.
void side(benchmark::State& state, void (*setup)(TextBench&), bool reference) {
    TextBench b;
    setup(b);
    if (reference) reference_side(state, b);
    else driver_side(state, b);
}

void BM_bitmap_text_aligned(benchmark::State& s) { side(s, aligned, false); }
void BM_bitmap_text_aligned_reference(benchmark::State& s) { side(s, aligned, true); }
void BM_bitmap_text_unaligned(benchmark::State& s) { side(s, unaligned, false); }
void BM_bitmap_text_unaligned_reference(benchmark::State& s) { side(s, unaligned, true); }
void BM_stroke_text_size4(benchmark::State& s) { side(s, stroke_runs, false); }
void BM_stroke_text_size4_reference(benchmark::State& s) { side(s, stroke_runs, true); }

BENCHMARK(BM_bitmap_text_aligned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bitmap_text_aligned_reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bitmap_text_unaligned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bitmap_text_unaligned_reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_stroke_text_size4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_stroke_text_size4_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
