// Filled shapes, each beside a replay of the driver's own display writes: the
// primitive calls a figure makes are recorded once, expanded into the
// (offset, mask) writes those primitives make, checked against the bytes the
// figure draws, and replayed as display[offset] |= mask. Report driver /
// reference per pair.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "shapes/oval.h"
#include "shapes/thick_arc.h"
#include "shapes/wide_line.h"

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

#define CPT_SHAPE_PAIR(fn)                                                         \
    BENCHMARK_CAPTURE(BM_shape, fn, &fn)->Unit(benchmark::kMicrosecond);           \
    BENCHMARK_CAPTURE(BM_shape_reference, fn, &fn)->Unit(benchmark::kMicrosecond)

CPT_SHAPE_PAIR(filled_circle);
CPT_SHAPE_PAIR(outline_circle);
CPT_SHAPE_PAIR(filled_wide_oval);
CPT_SHAPE_PAIR(wide_line_31);
CPT_SHAPE_PAIR(thick_arc_21);

}  // namespace
}  // namespace cpt::bench
