// What recording each call's changes costs: a typical drawing of 100,000
// calls run plainly (as cptdraw runs it) and run step by step with the record
// the viewer is written from (cptview, cptdos --view), and with --why watching
// pixels. Parsing is done once, outside the timing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <random>
#include <sstream>
#include <string>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"
#include "pixel_watch.h"
#include "run_record.h"
#include "script_steps.h"

namespace cpt::bench {
namespace {

constexpr int kCalls = 100'000;

// Lines, relative lines, bus and dashed lines, junction dots, small filled and
// inverted rectangles, moves and mode switches, at random places.
std::string typical_drawing() {
    std::mt19937 rng(11);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::ostringstream s;
    s << "open_display _ 2 _\nset_clip 0 0 719 727\n";
    for (int i = 2; i < kCalls; ++i) {
        const int x = between(0, 650), y = between(20, 700), kind = between(0, 99);
        if (kind < 35)
            s << "line " << x << ' ' << y << ' ' << x + between(0, 60) << ' ' << y + between(-20, 20) << '\n';
        else if (kind < 55) s << "line_rel " << between(-15, 15) << ' ' << between(-15, 15) << '\n';
        else if (kind < 65) s << "move_to " << x << ' ' << y << '\n';
        else if (kind < 72) s << "bus_line " << x << ' ' << y << ' ' << x + 40 << ' ' << y << '\n';
        else if (kind < 80) s << "plot_points 5 [" << x << ',' << y << ",1,0,-1,0,0,1,0,-1]\n";
        else if (kind < 85)
            s << "fill_rect " << x << ' ' << y << ' ' << x + between(0, 15) << ' ' << y + between(0, 15) << '\n';
        else if (kind < 90) s << "styled_line " << x << ' ' << y << ' ' << x + between(0, 60) << ' ' << y << '\n';
        else if (kind < 93) s << (between(0, 1) ? "set_xor_mode\n" : "set_or_mode\n");
        else s << "invert_rect " << x << ' ' << y << ' ' << x + 8 << ' ' << y + 8 << '\n';
    }
    return s.str();
}

const std::string& text() {
    static const std::string t = typical_drawing();
    return t;
}
const script::Script& script() {
    static const script::Script s = script::parse_script(text(), "typical");
    return s;
}

// Pages first touched (minor faults) so far, for a counter of them a run: a
// recording writes memory that a plain run never touches.
long faults_so_far() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}
// Where counting starts: once the script all runs share is built.
long faults_before_runs() {
    script();
    return faults_so_far();
}
void count_faults(benchmark::State& st, long before) {
    st.counters["page_faults"] =
        benchmark::Counter(double(faults_so_far() - before), benchmark::Counter::kAvgIterations);
}

// What cptdraw sets up for a run.
struct PlainRun {
    platform::SimulatedPc pc;
    host::Host host{pc, frame::build_driver_image()};
    std::ostringstream out;
    script::Runner runner{host, out, nullptr};
};

void BM_TypicalDrawingPlain(benchmark::State& st) {
    const long faults = faults_before_runs();
    for (auto _ : st) {
        PlainRun r;
        r.runner.run(script());
        benchmark::DoNotOptimize(r.pc.memory().display().data());
    }
    count_faults(st, faults);
    st.SetItemsProcessed(st.iterations() * kCalls);
}
BENCHMARK(BM_TypicalDrawingPlain)->Unit(benchmark::kMillisecond);

// track_rows: as cptview records (boxes noted by the raster table); without,
// the whole display is compared after every call, as cptdos --view does.
void recorded(benchmark::State& st, bool track_rows) {
    size_t changes = 0;
    const long faults = faults_before_runs();
    for (auto _ : st) {
        inspect::ScriptSteps steps(script(), text(), track_rows);
        inspect::RunRecord record(steps.display(), steps.driver(), script().steps().size());
        while (!steps.done()) {
            const std::string printed = steps.step();
            record.add(printed, steps.display(), steps.driver(), steps.changed_box());
        }
        changes = record.changes().offsets.size();
    }
    count_faults(st, faults);
    st.SetItemsProcessed(st.iterations() * kCalls);
    st.counters["changed_bytes"] = double(changes);
}
void BM_TypicalDrawingRecorded(benchmark::State& st) { recorded(st, true); }
void BM_TypicalDrawingRecordedWholeDisplay(benchmark::State& st) { recorded(st, false); }
BENCHMARK(BM_TypicalDrawingRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalDrawingRecordedWholeDisplay)->Unit(benchmark::kMillisecond);

// The same two runs from the script's text, as the tools start: parsed, then run.
void BM_TypicalDrawingParsedAndPlain(benchmark::State& st) {
    const long faults = faults_before_runs();
    for (auto _ : st) {
        const script::Script parsed = script::parse_script(text(), "typical");
        PlainRun r;
        r.runner.run(parsed);
        benchmark::DoNotOptimize(r.pc.memory().display().data());
    }
    count_faults(st, faults);
    st.SetItemsProcessed(st.iterations() * kCalls);
}
BENCHMARK(BM_TypicalDrawingParsedAndPlain)->Unit(benchmark::kMillisecond);

void BM_TypicalDrawingParsedAndRecorded(benchmark::State& st) {
    const long faults = faults_before_runs();
    for (auto _ : st) {
        const script::Script parsed = script::parse_script(text(), "typical");
        inspect::ScriptSteps steps(parsed, text(), true);
        inspect::RunRecord record(steps.display(), steps.driver(), parsed.steps().size());
        while (!steps.done()) {
            const std::string printed = steps.step();
            record.add(printed, steps.display(), steps.driver(), steps.changed_box());
        }
        benchmark::DoNotOptimize(record.changes().offsets.data());
    }
    count_faults(st, faults);
    st.SetItemsProcessed(st.iterations() * kCalls);
}
BENCHMARK(BM_TypicalDrawingParsedAndRecorded)->Unit(benchmark::kMillisecond);

void BM_TypicalDrawingWhy(benchmark::State& st) {
    const long faults = faults_before_runs();
    for (auto _ : st) {
        PlainRun r;
        inspect::PixelWatch watch;
        for (const inspect::Pixel p : {inspect::Pixel{100, 100}, {300, 400}, {600, 650}}) watch.add(p);
        const inspect::ScriptSource source(text());
        for (const script::Step& s : script().steps()) {
            watch.before(r.pc.memory().display(), r.host.driver().raster->mode);
            r.runner.run_step(script(), s);
            watch.after(r.pc.memory().display(), [&] { return source.label(s.line); });
        }
        benchmark::DoNotOptimize(watch.events(0).size());
    }
    count_faults(st, faults);
    st.SetItemsProcessed(st.iterations() * kCalls);
}
BENCHMARK(BM_TypicalDrawingWhy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cpt::bench
