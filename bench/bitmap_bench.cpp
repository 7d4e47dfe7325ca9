// A 64 x 64 host bitmap drawn as stored and with each transform, beside a
// replay of the writes the driver makes: the blit's display writes, recorded
// from its blit_rows calls and expanded as the row writer combines them, and
// for a transform the WorkBuffer writes before them (the clear as one block
// store, the upside-down copy as one copy per row, one OR per result byte, as
// the driver builds the result). Both sides are checked to leave the same
// bytes before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/text/draw_bitmap.h"
#include "support/recording_raster.h"

namespace {

using namespace cpt;
using bench::ByteWrite;

constexpr uint16_t kSide = 64, kBytes = kSide / 8;
constexpr int16_t kAlignedX = 96, kUnalignedX = 101, kY = 200;

const std::vector<uint8_t>& source_bitmap() {
    static const std::vector<uint8_t> bytes = [] {
        std::mt19937 rng(20240611);
        std::vector<uint8_t> b(size_t(kSide) * kBytes);
        for (uint8_t& v : b) v = uint8_t(rng());
        return b;
    }();
    return bytes;
}

struct BitmapBench {
    bench::OpenDriver open;
    platform::FarPtr bitmap = open.host.place(source_bitmap());
    driver::Driver& d() { return open.driver(); }
    uint8_t* work() { return driver::work_buffer(d()).bytes().data(); }
    void draw(int16_t x, uint8_t code) {
        geometry::move_to(d(), 0, 0);
        text::draw_bitmap(d(), bitmap, kSide, kBytes, x, kY, kSide - 1, kSide - 1, code);
    }
};

// What a transform writes into the WorkBuffer, in the order the replay makes it.
struct WorkWrites {
    uint16_t cleared = 0;           // bytes stored as 0 from offset 0
    bool copied = false;            // the source rows upside down at the half
    std::vector<ByteWrite> result;  // one OR per result byte
};

// Source pixel (c, r) to result pixel (x, y) for each code, for a square bitmap.
std::pair<int, int> moved(int code, int c, int r) {
    constexpr int n = kSide - 1;
    switch (code) {
    case 1: return {r, n - c};
    case 2: return {n - c, n - r};
    case 3: return {n - r, c};
    case 4: return {n - c, r};
    case 5: return {r, c};
    case 6: return {c, n - r};
    default: return {n - r, n - c};
    }
}

WorkWrites work_writes(uint8_t code) {
    WorkWrites w;
    w.copied = (code & 4) != 0;
    if (code == 6) return w;
    constexpr uint32_t p = (kSide + 8) * (kSide + 8);
    w.cleared = uint16_t(((p / 8 + 1) / 2 + 1) * 2);
    const std::vector<uint8_t>& s = source_bitmap();
    std::vector<uint8_t> result(s.size());
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            if (s[size_t(r * kBytes + c / 8)] & (0x80 >> (c & 7))) {
                const auto [x, y] = moved(code, c, r);
                result[size_t(y * kBytes + x / 8)] |= raster::kBitMask[size_t(x & 7)];
            }
    for (size_t i = 0; i < result.size(); ++i) w.result.push_back({uint16_t(i), result[i]});
    return w;
}

struct Writes {
    WorkWrites work;
    std::vector<ByteWrite> display;
    bool checked = false;
};

void replay(uint8_t* work, uint8_t* display, const Writes& w, const uint8_t* source) {
    if (w.work.copied)
        for (int r = 0; r < kSide; ++r)
            std::memcpy(work + driver::kWorkBufferHalfOffset + r * kBytes, source + (kSide - 1 - r) * kBytes, kBytes);
    std::memset(work, 0, w.work.cleared);
    bench::replay_or(work, w.work.result);
    bench::replay_or(display, w.display);
}

Writes writes_of(int16_t x, uint8_t code) {
    BitmapBench b;
    Writes w;
    if (code != 0) w.work = work_writes(code);
    test::raster_log().clear();
    b.d().raster = &test::kRecordingOps;
    b.draw(x, code);
    w.display = bench::writes_of_calls(test::raster_log());
    test::raster_log().clear();
    b.d().raster = &raster::raster_ops(raster::RasterMode::Or);

    std::memset(b.work(), 0, driver::kWorkBufferBytes);
    std::memset(b.open.display_bytes(), 0, raster::kDisplayBytes);
    b.draw(x, code);
    const std::vector<uint8_t> work(b.work(), b.work() + driver::kWorkBufferBytes);
    const std::vector<uint8_t> display(b.open.display_bytes(), b.open.display_bytes() + raster::kDisplayBytes);
    std::memset(b.work(), 0, driver::kWorkBufferBytes);
    std::memset(b.open.display_bytes(), 0, raster::kDisplayBytes);
    replay(b.work(), b.open.display_bytes(), w, source_bitmap().data());
    w.checked = std::memcmp(work.data(), b.work(), work.size()) == 0 &&
                std::memcmp(display.data(), b.open.display_bytes(), display.size()) == 0 && !w.display.empty();
    return w;
}

void BM_bitmap(benchmark::State& state, int16_t x, uint8_t code) {
    BitmapBench b;
    for (auto _ : state) {
        b.draw(x, code);
        benchmark::ClobberMemory();
    }
}

void BM_bitmap_reference(benchmark::State& state, int16_t x, uint8_t code) {
    const Writes w = writes_of(x, code);
    if (!w.checked) {
        state.SkipWithError("recorded writes differ from what the driver draws");
        return;
    }
    BitmapBench b;
    const std::vector<uint8_t> source = source_bitmap();
    for (auto _ : state) {
        replay(b.work(), b.open.display_bytes(), w, source.data());
        benchmark::ClobberMemory();
    }
    state.counters["writes"] = double(w.display.size() + w.work.result.size());
}

BENCHMARK_CAPTURE(BM_bitmap, aligned, kAlignedX, 0);
BENCHMARK_CAPTURE(BM_bitmap_reference, aligned, kAlignedX, 0);
BENCHMARK_CAPTURE(BM_bitmap, unaligned, kUnalignedX, 0);
BENCHMARK_CAPTURE(BM_bitmap_reference, unaligned, kUnalignedX, 0);
BENCHMARK_CAPTURE(BM_bitmap, transform_1, kUnalignedX, 1);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_1, kUnalignedX, 1);
BENCHMARK_CAPTURE(BM_bitmap, transform_2, kUnalignedX, 2);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_2, kUnalignedX, 2);
BENCHMARK_CAPTURE(BM_bitmap, transform_3, kUnalignedX, 3);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_3, kUnalignedX, 3);
BENCHMARK_CAPTURE(BM_bitmap, transform_4, kUnalignedX, 4);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_4, kUnalignedX, 4);
BENCHMARK_CAPTURE(BM_bitmap, transform_5, kUnalignedX, 5);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_5, kUnalignedX, 5);
BENCHMARK_CAPTURE(BM_bitmap, transform_6, kUnalignedX, 6);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_6, kUnalignedX, 6);
BENCHMARK_CAPTURE(BM_bitmap, transform_7, kUnalignedX, 7);
BENCHMARK_CAPTURE(BM_bitmap_reference, transform_7, kUnalignedX, 7);

}  // namespace
