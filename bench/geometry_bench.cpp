// Lines, bus lines and the dot grid, each beside a replay of the driver's own
// display writes: the primitive calls a figure makes are recorded once, each
// expanded into the (offset, mask) writes that primitive makes, and the
// reference replays them as display[offset] |= mask. Report driver / reference per pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "cptdrv/driver/driver.h"
#include "cptdrv/geometry/bus_line.h"
#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/grid.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "support/recording_raster.h"

namespace {

using namespace cpt;

constexpr int kFigures = 10000;
constexpr uint32_t kSeed = 20240611;

// A window smaller than the display, mapped one to one: logical = screen.
constexpr std::array<int16_t, 4> kWindow{40, 30, 679, 697};

using bench::ByteWrite;

using Figure = std::array<int16_t, 4>;
using Draw = void (*)(driver::Driver&, int16_t, int16_t, int16_t, int16_t);

struct Bench {
    platform::SimulatedPc pc;
    driver::Driver d{pc};
    explicit Bench(const std::array<int16_t, 4>& w) {
        geometry::set_clip(d, w[0], w[1], w[2], w[3]);
        geometry::set_origin(d, w[0], w[1]);
    }
    raster::DisplayMemory display() { return driver::display(d); }
};

std::vector<Figure> random_lines() {
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> x(-100, 820), y(-100, 830);
    std::vector<Figure> v;
    for (int i = 0; i < kFigures; ++i)
        v.push_back({int16_t(x(rng)), int16_t(y(rng)), int16_t(x(rng)), int16_t(y(rng))});
    return v;
}

// Vertical, horizontal and diagonal buses in turn, inside the window.
std::vector<Figure> random_buses() {
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> x(kWindow[0] + 2, kWindow[2] - 2), y(kWindow[1] + 2, kWindow[3] - 2);
    std::vector<Figure> v;
    for (int i = 0; i < kFigures; ++i) {
        const int16_t x1 = int16_t(x(rng)), y1 = int16_t(y(rng));
        int16_t x2 = int16_t(x(rng)), y2 = int16_t(y(rng));
        if (i % 3 == 0) x2 = x1;
        if (i % 3 == 1) y2 = y1;
        v.push_back({x1, y1, x2, y2});
    }
    return v;
}

// The writes of all figures in drawing order, checked once against what the
// driver draws: both sides must leave the same display bytes.
std::vector<ByteWrite> writes_of(const std::vector<Figure>& figures, Draw draw, const std::array<int16_t, 4>& window) {
    Bench b(window);
    return bench::recorded_writes(b.d, [&] {
        for (const Figure& f : figures) draw(b.d, f[0], f[1], f[2], f[3]);
    });
}

void replay(benchmark::State& state, const std::vector<ByteWrite>& writes) {
    Bench b(kWindow);
    bench::replay_writes(state, b.display().bytes, writes);
}

void figures(benchmark::State& state, const std::vector<Figure>& fs, Draw draw,
             const std::array<int16_t, 4>& window = kWindow) {
    Bench b(window);
    for (auto _ : state) {
        for (const Figure& f : fs) draw(b.d, f[0], f[1], f[2], f[3]);
        benchmark::ClobberMemory();
    }
}

// 10-pixel lines of every slope, wholly inside the window.
std::vector<Figure> random_short_lines() {
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> x(kWindow[0] + 9, kWindow[2] - 9), y(kWindow[1] + 9, kWindow[3] - 9), d(-9, 9);
    std::vector<Figure> v;
    for (int i = 0; i < kFigures; ++i) {
        const int16_t x1 = int16_t(x(rng)), y1 = int16_t(y(rng));
        const int16_t dx = int16_t(i & 1 ? 9 * (i & 2 ? 1 : -1) : d(rng));
        const int16_t dy = int16_t(i & 1 ? d(rng) : 9 * (i & 2 ? 1 : -1));
        v.push_back({x1, y1, int16_t(x1 + dx), int16_t(y1 + dy)});
    }
    return v;
}

const std::vector<Figure>& short_lines() {
    static const std::vector<Figure> v = random_short_lines();
    return v;
}

constexpr std::array<int16_t, 4> kFullScreen{0, 0, raster::kMaxX, raster::kMaxY};

// Lines of n pixels (n >= 2) of every slope all over a whole-display window:
// the longer axis n - 1 steps, the shorter anything up to that, either way.
std::vector<Figure> lines_of(int n) {
    std::mt19937 rng(kSeed + uint32_t(n));
    const int steps = n - 1;
    std::uniform_int_distribution<int> x(steps, raster::kMaxX - steps), y(steps, raster::kMaxY - steps),
        d(-steps, steps);
    std::vector<Figure> v;
    for (int i = 0; i < kFigures; ++i) {
        const int16_t x1 = int16_t(x(rng)), y1 = int16_t(y(rng));
        const int16_t along = int16_t(i & 2 ? steps : -steps), across = int16_t(d(rng));
        const int16_t dx = i & 1 ? along : across, dy = i & 1 ? across : along;
        v.push_back({x1, y1, int16_t(x1 + dx), int16_t(y1 + dy)});
    }
    return v;
}

const std::vector<Figure>& lines() {
    static const std::vector<Figure> v = random_lines();
    return v;
}
const std::vector<Figure>& buses() {
    static const std::vector<Figure> v = random_buses();
    return v;
}

void BM_solid_lines(benchmark::State& s) { figures(s, lines(), &geometry::line); }
void BM_solid_lines_reference(benchmark::State& s) {
    static const std::vector<ByteWrite> w = writes_of(lines(), &geometry::line, kWindow);
    replay(s, w);
}
void BM_short_lines(benchmark::State& s) { figures(s, short_lines(), &geometry::line); }
void BM_short_lines_reference(benchmark::State& s) {
    static const std::vector<ByteWrite> w = writes_of(short_lines(), &geometry::line, kWindow);
    replay(s, w);
}
const std::vector<Figure>& cached_lines_of(int n) {
    static const std::vector<Figure> two = lines_of(2), ten = lines_of(10);
    return n == 2 ? two : ten;
}
void BM_lines_of(benchmark::State& s, int n) { figures(s, cached_lines_of(n), &geometry::line, kFullScreen); }
void BM_lines_of_reference(benchmark::State& s, int n) {
    const std::vector<ByteWrite> w = writes_of(cached_lines_of(n), &geometry::line, kFullScreen);
    Bench b(kFullScreen);
    bench::replay_writes(s, b.display().bytes, w);
}
void BM_styled_lines(benchmark::State& s) { figures(s, lines(), &geometry::styled_line); }
void BM_styled_lines_reference(benchmark::State& s) {
    static const std::vector<ByteWrite> w = writes_of(lines(), &geometry::styled_line, kWindow);
    replay(s, w);
}
void BM_bus_lines(benchmark::State& s) { figures(s, buses(), &geometry::bus_line); }
void BM_bus_lines_reference(benchmark::State& s) {
    static const std::vector<ByteWrite> w = writes_of(buses(), &geometry::bus_line, kWindow);
    replay(s, w);
}

constexpr uint16_t kGridSpacing = 2;

void draw_grid(driver::Driver& d, int16_t, int16_t, int16_t, int16_t) { geometry::grid(d, kGridSpacing); }
const std::vector<Figure> kOneGrid(1);

void BM_grid(benchmark::State& state) {
    Bench b(kFullScreen);
    for (auto _ : state) {
        geometry::grid(b.d, kGridSpacing);
        benchmark::ClobberMemory();
    }
}
void BM_grid_reference(benchmark::State& state) {
    static const std::vector<ByteWrite> w = writes_of(kOneGrid, &draw_grid, kFullScreen);
    replay(state, w);
}

BENCHMARK(BM_solid_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_solid_lines_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_short_lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_short_lines_reference)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lines_of, 2, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lines_of_reference, 2, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lines_of, 10, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lines_of_reference, 10, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_styled_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_styled_lines_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bus_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bus_lines_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_grid_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
