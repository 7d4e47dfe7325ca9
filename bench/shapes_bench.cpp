// Filled shapes, each beside a replay of the driver's own display writes: the
// primitive calls a figure makes are recorded once, expanded into the
// (offset, mask) writes those primitives make, checked against the bytes the
// figure draws, and replayed as display[offset] |= mask. Report driver /
// reference per pair.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "bench_support.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/shapes/oval.h"
#include "cptdrv/shapes/thick_arc.h"
#include "cptdrv/shapes/wide_line.h"

namespace cpt::bench {
namespace {

// Every figure on an opened driver (it has a WorkBuffer) with a full-screen
// window at zoom 1, centred on the display.
constexpr int16_t kCx = 360, kCy = 364;
constexpr int16_t kRadius = 300;

void filled_circle(driver::Driver& d) { shapes::oval(d, kCx, kCy, kRadius, kRadius, 1); }
void outline_circle(driver::Driver& d) { shapes::oval(d, kCx, kCy, kRadius, kRadius, 0); }
// A rectangle and two end circles of radius 200.
void filled_wide_oval(driver::Driver& d) { shapes::oval(d, kCx, kCy, 340, 200, 1); }
// Across the display, square ends: the general case, filled through the SpanTable.
void wide_line_31(driver::Driver& d) { shapes::wide_line(d, 10, 60, 709, 660, 31, 1); }
// The right half ring from radius 300 to 320, straight above to straight below.
void thick_arc_21(driver::Driver& d) { shapes::thick_arc(d, kCx, kCy, kCx, 0, kCx, 727, kRadius, 21); }

// Sets of 1,000 small figures, where a call's fixed cost counts: the figures
// of one set are drawn in turn, each iteration all of them.
constexpr int kSmallFigures = 1000;
constexpr uint32_t kSeed = 20270102;

using Figure = std::array<int16_t, 4>;

// Wide lines of width 7 and of every slant, up to 80 pixels long, all over the
// display: each goes through the SpanTable, filling only the rows it touches.
const std::vector<Figure>& short_wide_lines() {
    static const std::vector<Figure> v = [] {
        std::mt19937 rng(kSeed);
        std::uniform_int_distribution<int> x(50, 669), y(50, 677), d(-56, 56);
        std::vector<Figure> out;
        while (out.size() < kSmallFigures) {
            const int x1 = x(rng), y1 = y(rng), dx = d(rng), dy = d(rng);
            // The general case only: neither axis-parallel nor diagonal.
            if (dx == 0 || dy == 0 || dx == dy || dx == -dy || dx * dx + dy * dy > 80 * 80) continue;
            out.push_back({int16_t(x1), int16_t(y1), int16_t(x1 + dx), int16_t(y1 + dy)});
        }
        return out;
    }();
    return v;
}
void wide_lines_7(driver::Driver& d) {
    for (const Figure& f : short_wide_lines()) shapes::wide_line(d, f[0], f[1], f[2], f[3], 7, 1);
}

// Centres of circles of radius r wholly inside the display (inside = true),
// or of ones the window below cuts: each reaches over one of its edges.
constexpr std::array<int16_t, 4> kCutWindow{40, 30, 679, 697};

std::vector<Figure> circle_centres(int r, bool inside) {
    std::mt19937 rng(kSeed + uint32_t(r));
    std::uniform_int_distribution<int> x(-r + 1, raster::kMaxX + r - 1), y(-r + 1, raster::kMaxY + r - 1);
    std::uniform_int_distribution<int> ix(r, raster::kMaxX - r), iy(r, raster::kMaxY - r);
    std::vector<Figure> out;
    while (out.size() < kSmallFigures) {
        if (inside) {
            out.push_back({int16_t(ix(rng)), int16_t(iy(rng)), 0, 0});
            continue;
        }
        // Logical coordinates of the window, with its origin at its corner.
        const int cx = x(rng), cy = y(rng);
        const auto [x0, y0, x1, y1] = kCutWindow;
        const bool within = cx - r >= x0 && cx + r <= x1 && cy - r >= y0 && cy + r <= y1;
        const bool beyond = cx + r < x0 || cx - r > x1 || cy + r < y0 || cy - r > y1;
        if (!within && !beyond) out.push_back({int16_t(cx), int16_t(cy), 0, 0});
    }
    return out;
}

void cut_window(driver::Driver& d) {
    geometry::set_clip(d, kCutWindow[0], kCutWindow[1], kCutWindow[2], kCutWindow[3]);
    geometry::set_origin(d, kCutWindow[0], kCutWindow[1]);
}

void discs_10(driver::Driver& d) {
    static const std::vector<Figure> centres = circle_centres(10, true);
    for (const Figure& c : centres) shapes::oval(d, c[0], c[1], 10, 10, 1);
}
void cut_discs_50(driver::Driver& d) {
    static const std::vector<Figure> centres = circle_centres(50, false);
    cut_window(d);
    for (const Figure& c : centres) shapes::oval(d, c[0], c[1], 50, 50, 1);
}
void cut_circles_50(driver::Driver& d) {
    static const std::vector<Figure> centres = circle_centres(50, false);
    cut_window(d);
    for (const Figure& c : centres) shapes::oval(d, c[0], c[1], 50, 50, 0);
}

using Shape = void (*)(driver::Driver&);

void BM_shape(benchmark::State& state, Shape draw) {
    OpenDriver o;
    if (!o.opened) state.SkipWithError("the display did not open");
    for (auto _ : state) {
        draw(o.driver());
        benchmark::ClobberMemory();
    }
}

void BM_shape_reference(benchmark::State& state, Shape draw) {
    OpenDriver o;
    const std::vector<ByteWrite> writes = recorded_writes(o.driver(), [&] { draw(o.driver()); });
    replay_writes(state, o.display_bytes(), writes);
}

#define CPT_SHAPE_PAIR(fn)                                               \
    BENCHMARK_CAPTURE(BM_shape, fn, &fn)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_shape_reference, fn, &fn)->Unit(benchmark::kMicrosecond)

CPT_SHAPE_PAIR(filled_circle);
CPT_SHAPE_PAIR(outline_circle);
CPT_SHAPE_PAIR(filled_wide_oval);
CPT_SHAPE_PAIR(wide_line_31);
CPT_SHAPE_PAIR(thick_arc_21);
CPT_SHAPE_PAIR(wide_lines_7);
CPT_SHAPE_PAIR(discs_10);
CPT_SHAPE_PAIR(cut_discs_50);
CPT_SHAPE_PAIR(cut_circles_50);

}  // namespace
}  // namespace cpt::bench
