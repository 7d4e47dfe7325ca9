// The script path end to end, on a generated script of a million calls:
// parsing it, running its calls on the in-process host, and the whole
// cptdraw process (read, parse, run, write a PNG) with its peak resident
// memory. bench/ratios.py sets them side by side.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"
#include "generated_script.h"

namespace cpt::bench {
namespace {

constexpr size_t kScriptCalls = 1'000'000;

const std::string& script_text() {
    static const std::string text = generated_script(kScriptCalls);
    return text;
}

void BM_ScriptParse(benchmark::State& state) {
    for (auto _ : state) {
        script::Script s = script::parse_script(script_text(), "generated.cpt");
        benchmark::DoNotOptimize(s.steps().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScriptCalls));
}
BENCHMARK(BM_ScriptParse)->Unit(benchmark::kMillisecond);

void BM_ScriptRun(benchmark::State& state) {
    const script::Script script = script::parse_script(script_text(), "generated.cpt");
    const std::vector<uint8_t> image = frame::build_driver_image();
    for (auto _ : state) {
        state.PauseTiming();
        platform::SimulatedPc pc;
        host::Host host(pc, image);
        std::ostringstream out;
        script::Runner runner(host, out, nullptr);
        state.ResumeTiming();
        runner.run(script);
        benchmark::DoNotOptimize(pc.memory().display().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScriptCalls));
}
BENCHMARK(BM_ScriptRun)->Unit(benchmark::kMillisecond);

// Runs the built cptdraw on the script written to a file, through the small
// cptdrv_peak_rss: the time is the process's wall time, rss_per_script_byte its
// peak resident memory over the script file's size. (Forked from this large
// process, cptdraw would be charged this process's pages as its peak.)
struct Measured {
    int status = -1;
    long peak_kb = 0;
    double seconds = 0;
};

Measured run_measured(const std::string& png, const std::string& script) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(PEAK_RSS_PATH, "cptdrv_peak_rss", CPTDRAW_PATH, "--png", png.c_str(), script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[128];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Measured m;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%d %ld %lf", &m.status, &m.peak_kb, &m.seconds) != 3)
        m.status = -1;
    return m;
}

void BM_CptdrawWhole(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cptdraw_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "generated.cpt").string(), png = (dir / "out.png").string();
    std::ofstream(script, std::ios::binary) << script_text();
    long peak_kb = 0;
    for (auto _ : state) {
        const Measured m = run_measured(png, script);
        if (m.status != 0) {
            state.SkipWithError("cptdraw failed");
            break;
        }
        state.SetIterationTime(m.seconds);
        peak_kb = std::max(peak_kb, m.peak_kb);
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScriptCalls));
    state.counters["rss_per_script_byte"] = double(peak_kb) * 1024.0 / double(script_text().size());
}
BENCHMARK(BM_CptdrawWhole)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cpt::bench
