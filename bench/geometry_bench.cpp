// Lines, bus lines and the dot grid, each beside a replay of the same display
// writes: the (offset, mask) of every byte the figure changes, precomputed,
// then display[offset] |= mask. Report driver / replay per pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "frame/driver.h"
#include "geometry/bus_line.h"
#include "geometry/clipped_line.h"
#include "geometry/grid.h"
#include "geometry/state_entries.h"
#include "platform/simulated_pc.h"
#include "raster/display_memory.h"

namespace {

using namespace cpt;

constexpr int kFigures = 10000;
constexpr uint32_t kSeed = 20240611;

// A window smaller than the display, mapped one to one: logical = screen.
constexpr std::array<int16_t, 4> kWindow{40, 30, 679, 697};

struct Write {
    uint16_t offset;
    uint8_t mask;
};

using Figure = std::array<int16_t, 4>;
using Draw = void (*)(frame::Driver&, int16_t, int16_t, int16_t, int16_t);

struct Bench {
    platform::SimulatedPc pc;
    frame::Driver d{pc};
    explicit Bench(const std::array<int16_t, 4>& w) {
        geometry::set_clip(d, w[0], w[1], w[2], w[3]);
        geometry::set_origin(d, w[0], w[1]);
    }
    raster::DisplayMemory display() { return frame::display(d); }
};

std::vector<Figure> random_lines() {
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> x(-100, 820), y(-100, 830);
    std::vector<Figure> v;
    for (int i = 0; i < kFigures; ++i) v.push_back({int16_t(x(rng)), int16_t(y(rng)), int16_t(x(rng)), int16_t(y(rng))});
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

// Draws each figure alone on a cleared display and keeps the bytes it changed.
std::vector<Write> replay_of(const std::vector<Figure>& figures, Draw draw) {
    Bench b(kWindow);
    raster::DisplayMemory m = b.display();
    std::vector<Write> writes;
    for (const Figure& f : figures) {
        draw(b.d, f[0], f[1], f[2], f[3]);
        const int top = std::clamp(std::min(f[1], f[3]) - 1, 0, int(raster::kMaxY));
        const int bottom = std::clamp(std::max(f[1], f[3]) + 1, 0, int(raster::kMaxY));
        for (int y = top; y <= bottom; ++y)
            for (uint16_t i = 0; i < raster::kRowBytes; ++i) {
                const uint16_t off = uint16_t(raster::kRowTable[size_t(y)] + i);
                if (m[off] != 0) writes.push_back({off, m[off]});
                m[off] = 0;
            }
    }
    return writes;
}

void replay(benchmark::State& state, const std::vector<Write>& writes) {
    Bench b(kWindow);
    uint8_t* display = b.display().bytes;
    for (auto _ : state) {
        for (const Write& w : writes) display[w.offset] |= w.mask;
        benchmark::ClobberMemory();
    }
    state.counters["writes"] = double(writes.size());
}

void figures(benchmark::State& state, const std::vector<Figure>& fs, Draw draw) {
    Bench b(kWindow);
    for (auto _ : state) {
        for (const Figure& f : fs) draw(b.d, f[0], f[1], f[2], f[3]);
        benchmark::ClobberMemory();
    }
}

const std::vector<Figure>& lines() {
    static const std::vector<Figure> v = random_lines();
    return v;
}
const std::vector<Figure>& buses() {
    static const std::vector<Figure> v = random_buses();
    return v;
}

void BM_SolidLines(benchmark::State& s) { figures(s, lines(), &geometry::line); }
void BM_SolidLinesReplay(benchmark::State& s) {
    static const std::vector<Write> w = replay_of(lines(), &geometry::line);
    replay(s, w);
}
void BM_StyledLines(benchmark::State& s) { figures(s, lines(), &geometry::styled_line); }
void BM_StyledLinesReplay(benchmark::State& s) {
    static const std::vector<Write> w = replay_of(lines(), &geometry::styled_line);
    replay(s, w);
}
void BM_BusLines(benchmark::State& s) { figures(s, buses(), &geometry::bus_line); }
void BM_BusLinesReplay(benchmark::State& s) {
    static const std::vector<Write> w = replay_of(buses(), &geometry::bus_line);
    replay(s, w);
}

constexpr std::array<int16_t, 4> kFullScreen{0, 0, raster::kMaxX, raster::kMaxY};
constexpr uint16_t kGridSpacing = 2;

void BM_Grid(benchmark::State& state) {
    Bench b(kFullScreen);
    for (auto _ : state) {
        geometry::grid(b.d, kGridSpacing);
        benchmark::ClobberMemory();
    }
}
void BM_GridReplay(benchmark::State& state) {
    static const std::vector<Write> writes = [] {
        Bench b(kFullScreen);
        geometry::grid(b.d, kGridSpacing);
        std::vector<Write> w;
        raster::DisplayMemory m = b.display();
        for (uint32_t off = 0; off < uint32_t(raster::kRows) * raster::kRowBytes; ++off)
            if (m[uint16_t(off)] != 0) w.push_back({uint16_t(off), m[uint16_t(off)]});
        return w;
    }();
    replay(state, writes);
}

BENCHMARK(BM_SolidLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidLinesReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledLinesReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusLinesReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridReplay)->Unit(benchmark::kMicrosecond);

}  // namespace
