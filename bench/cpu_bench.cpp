// Driver calls per second made by 8086 code on the emulated CPU, beside the
// same calls through the in-process host, and beside a bare trap that does
// nothing, which is what the emulator alone costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cptdrv/cpu/cpu.h"
#include "cptdrv/dos/machine.h"
#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/host/host.h"

namespace {

using namespace cpt;

constexpr uint16_t kCallsPerRun = 10000;
constexpr uint16_t kLoopOffset = 0x8000;
constexpr uint16_t kTargetOffset = 0x7FF0;

std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// 8086 code: CX times push the words and far-call [kTargetOffset], then HLT.
std::vector<uint8_t> call_loop(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> code;
    for (uint16_t w : words) {
        code.insert(code.end(), {0xB8, uint8_t(w), uint8_t(w >> 8)});  // mov ax, w
        code.push_back(0x50);                                          // push ax
    }
    code.insert(code.end(), {0xFF, 0x1E, uint8_t(kTargetOffset), uint8_t(kTargetOffset >> 8)});  // call far [t]
    const int back = -int(code.size()) - 2;
    code.insert(code.end(), {0xE2, uint8_t(int8_t(back))});  // loop
    code.push_back(0xF4);                                    // hlt
    return code;
}

// A machine on which LOADINFO.COM has loaded the driver; the loop then runs in its PSP segment.
struct LoadedMachine {
    dos::Machine machine{dos::DosFiles(std::filesystem::temp_directory_path(), CPT_DRIVER_IMAGE)};

    LoadedMachine() {
        machine.load(read_bytes(std::filesystem::path(CPT_DOS_PROGRAMS) / "LOADINFO.COM"), "C:\\LOADINFO.COM",
                     {"A55A"});
        machine.run();
    }

    void calls_per_second(benchmark::State& state, int slot, const std::vector<uint16_t>& words) {
        platform::Memory& m = machine.pc().memory();
        const uint16_t seg = machine.program().psp;
        const uint16_t cs = machine.driver().code_segment;
        m.write16({kTargetOffset, seg}, m.read16({uint16_t(frame::kEntryTableOffset + 2 * slot), cs}));
        m.write16({uint16_t(kTargetOffset + 2), seg}, cs);
        m.write({kLoopOffset, seg}, call_loop(words));
        cpu::CpuRegisters r;
        r.cs = r.ds = r.es = r.ss = seg;
        r.sp = 0xFFF0;
        r.ip = kLoopOffset;
        r.cx = kCallsPerRun;
        for (auto _ : state) {
            machine.cpu().set_registers(r);
            const cpu::RunResult run = machine.cpu().run(1'000'000);
            if (run.reason != cpu::StopReason::Halted) state.SkipWithError("loop did not reach its HLT");
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerRun);
    }
};

void in_process(benchmark::State& state, int slot, const std::vector<uint16_t>& words) {
    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    host.load(0xA55A);
    for (auto _ : state)
        for (int i = 0; i < kCallsPerRun; ++i) benchmark::DoNotOptimize(host.call(slot, words));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerRun);
}

const std::vector<uint16_t> kMoveTo{100, 200};
const std::vector<uint16_t> kShortLine{100, 200, 103, 201};

void BM_MoveToEmulated(benchmark::State& state) {
    LoadedMachine lm;
    lm.calls_per_second(state, *frame::slot_by_name("move_to"), kMoveTo);
}
void BM_MoveToInProcess(benchmark::State& state) { in_process(state, *frame::slot_by_name("move_to"), kMoveTo); }
void BM_ShortLineEmulated(benchmark::State& state) {
    LoadedMachine lm;
    lm.calls_per_second(state, *frame::slot_by_name("line"), kShortLine);
}
void BM_ShortLineInProcess(benchmark::State& state) { in_process(state, *frame::slot_by_name("line"), kShortLine); }

// INT F1h answered at once, and RETF 4: the emulator's own price of a trapping call.
struct Answer : cpu::InterruptHandler {
    bool interrupt(cpu::Cpu&, uint8_t, cpu::InterruptKind) override { return true; }
};

void BM_BareTrapEmulated(benchmark::State& state) {
    platform::Memory m;
    cpu::Cpu c(m);
    Answer answer;
    c.set_interrupt_handler(&answer);
    const uint16_t seg = 0x1000, target = 0x2000;
    const std::vector<uint8_t> thunk{0xCD, 0xF1, 0xCA, 0x04, 0x00};
    m.write({0, target}, thunk);
    m.write16({kTargetOffset, seg}, 0);
    m.write16({uint16_t(kTargetOffset + 2), seg}, target);
    m.write({kLoopOffset, seg}, call_loop(kMoveTo));
    cpu::CpuRegisters r;
    r.cs = r.ds = r.ss = seg;
    r.sp = 0xFFF0;
    r.ip = kLoopOffset;
    r.cx = kCallsPerRun;
    for (auto _ : state) {
        c.set_registers(r);
        c.run(1'000'000);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCallsPerRun);
}

BENCHMARK(BM_BareTrapEmulated);
BENCHMARK(BM_MoveToEmulated);
BENCHMARK(BM_MoveToInProcess);
BENCHMARK(BM_ShortLineEmulated);
BENCHMARK(BM_ShortLineInProcess);

}  // namespace
