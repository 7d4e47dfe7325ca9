#include "cptdrv/dos/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One of the built DOS programs on a fresh machine; the files it creates go
// to a folder of the test's own.
class MachineTest : public ::testing::Test {
protected:
    MachineTest() : write_dir(fs::temp_directory_path() / ("cptdos_machine_" + std::to_string(::getpid()))) {
        fs::create_directories(write_dir);
    }
    ~MachineTest() override { fs::remove_all(write_dir); }

    dos::Outcome run(const std::string& name, std::vector<std::string> args = {}, uint64_t limit = 10'000'000) {
        load(fs::path(CPT_DOS_PROGRAMS) / name, args, limit);
        return machine->run();
    }

    void load(const fs::path& program, std::vector<std::string> args, uint64_t limit) {
        dos::MachineOptions o;
        o.console = &console;
        o.keep_calls = keep_calls;
        o.max_instructions = limit;
        o.max_seconds = max_seconds;
        o.instructions_per_second = pace;
        machine = std::make_unique<dos::Machine>(dos::DosFiles(write_dir, CPT_DRIVER_IMAGE), o);
        if (listener) machine->set_listener(listener);
        const std::string name = program.filename().string();
        machine->load(read_bytes(program), "C:\\" + name, args);
    }

    // The DOS calls made with these AH and ES values.
    int count_calls(uint8_t ah, uint16_t es) const {
        int n = 0;
        for (const platform::PlatformCall& c : machine->calls())
            if (c.vector == platform::kDosVector && c.in.ah() == ah && c.in.es == es) ++n;
        return n;
    }

    fs::path write_dir;
    std::ostringstream console;
    std::unique_ptr<dos::Machine> machine;
    dos::DriverCallListener* listener = nullptr;
    bool keep_calls = true;
    double max_seconds = dos::kDefaultMaxSeconds;
    uint64_t pace = dos::kDefaultInstructionsPerSecond;
};

std::string hex4(uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

TEST_F(MachineTest, HandshakeAsARealProgramSeesIt) {
    struct Case {
        std::string marker;
        bool capability_written, resized_and_banner;
    };
    for (const Case& c : {Case{"A55A", true, false}, Case{"A55B", true, true}, Case{"1234", false, true}}) {
        SCOPED_TRACE(c.marker);
        console.str("");
        const dos::Outcome o = run("LOADINFO.COM", {c.marker});
        ASSERT_TRUE(o.exited) << o.message;
        EXPECT_EQ(o.exit_code, 0);
        const uint16_t seg = machine->driver().code_segment;
        const std::string fields = "kind=000D table=" + hex4(seg) + ":0073 marker=" + c.marker +
                                   " capability=" + (c.capability_written ? "0002" : "0000") + " result=0475\r\n";
        const std::string banner = std::string(frame::kBanner) + "\r\n";
        EXPECT_EQ(console.str(), c.resized_and_banner ? banner + fields : fields);
        // The resize is for the block at the driver's code segment, to 1141 paragraphs.
        EXPECT_EQ(count_calls(0x4A, seg), c.resized_and_banner ? 1 : 0);
        for (const platform::PlatformCall& call : machine->calls()) {
            if (call.in.ah() == 0x4A && call.in.es == seg) {
                EXPECT_EQ(call.in.bx, frame::kDriverParagraphs);
            }
        }
    }
}

TEST_F(MachineTest, EverySlotRemovesItsArguments) {
    const dos::Outcome o = run("ALLSLOTS.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 0) << console.str();
    EXPECT_EQ(console.str(), "slots called: 0034\r\n");
    EXPECT_EQ(machine->driver_calls(), 53u);  // the load routine and 52 slots
}

TEST_F(MachineTest, ResultsArriveInAxAlAndDxAx) {
    const dos::Outcome o = run("DRAW.EXE", {"K"});
    ASSERT_TRUE(o.exited) << o.message;
    ASSERT_EQ(o.exit_code, 0) << console.str();
    const driver::Driver& d = machine->driver();
    const std::string ws = hex4(d.work_buffer_segment);
    char colour[4];
    std::snprintf(colour, sizeof colour, "%02X", d.state.colour);
    EXPECT_EQ(console.str(), "open status=00 result=0000 extent=02CF,02D7 colour=" + std::string(colour) +
                                 " zoom=0001 work_segment=" + ws + " work_buffer=" + ws + ":0000 first_byte=FF\r\n");
    // Kept open: the display shows the filled rectangle the first byte was read from.
    EXPECT_EQ(machine->pc().memory().display()[40 * 90 + 5], 0xFF);
    EXPECT_TRUE(machine->pc().adapter_graphics());
}

TEST_F(MachineTest, MisbehavingProgramsAreStoppedWithTheReasonAndAddress) {
    struct Case {
        std::string program, message;
    };
    for (const Case& c : {
             Case{"BADOP.COM", "invalid opcode (int 06h) at PSP:0103"},
             Case{"DIVIDE.COM", "divide error at PSP:0105"},
             Case{"SPIN.COM", "instruction limit of 100000 reached at PSP:01"},
             Case{"UNSUPPORTED.COM", "unsupported DOS function 1Fh at PSP:0102"},
             Case{"MOUSEFN.COM", "unsupported mouse function 1234h at PSP:0103"},
             Case{"NOCALL.COM", "far call into the driver at DRV:0200, which is no routine"},
             // Named as the program addressed it, not as the image's segment would.
             Case{"ALIASCALL.COM", "far call into the driver at DRV-1:0210, which is no routine"},
         }) {
        SCOPED_TRACE(c.program);
        const dos::Outcome o = run(c.program, {}, 100'000);
        EXPECT_FALSE(o.exited);
        std::string expected = c.message;
        if (auto at = expected.find("PSP"); at != std::string::npos)
            expected.replace(at, 3, hex4(machine->program().psp));
        if (auto at = expected.find("DRV-1"); at != std::string::npos)
            expected.replace(at, 5, hex4(uint16_t(machine->driver().code_segment - 1)));
        if (auto at = expected.find("DRV"); at != std::string::npos)
            expected.replace(at, 3, hex4(machine->driver().code_segment));
        EXPECT_EQ(o.message.substr(0, expected.size()), expected) << o.message;
    }
}

// TF set: a trap after each instruction, to the program's handler when it hooks
// vector 1 and to the BIOS's IRET when it does not.
TEST_F(MachineTest, TrapFlagSingleSteps) {
    const dos::Outcome o = run("TRAPSTEP.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 8);
}

// A divide error goes to the program's own handler when it sets one, at the
// DIV, which runs again once the handler returns.
TEST_F(MachineTest, DivideErrorReachesTheProgramsHandler) {
    const dos::Outcome o = run("DIVTRAP.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 7);
}

// The timer, port B and the adapter's status follow virtual time: a frame of
// 370 lines of 65 timer pulses is 24,050 pulses.
TEST_F(MachineTest, PortsFollowVirtualTime) {
    const dos::Outcome o = run("PORTS.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 24);
}

// The programs that once crashed the emulator or ran it out of memory or time,
// kept beside the fuzzer's inputs.
TEST_F(MachineTest, HostileProgramsAreStoppedWithinTheirLimits) {
    struct Case {
        std::string file;
        uint64_t limit;
        std::string message;
    };
    keep_calls = false;
    for (const Case& c : {
             Case{"idiv-overflow.com", 1000, "divide error at PSP:0108"},
             Case{"idiv32-overflow.com", 1000, "divide error at PSP:010F"},
             Case{"aam-zero.com", 1000, "divide error at PSP:0100"},
             Case{"prefix-run.com", 1000, "general protection fault (int 0Dh) at PSP:0100"},
             // 6 instructions, then 29,994 of the 65,535 repetitions: CX keeps the rest.
             Case{"rep-movsw-loop.com", 30000, "instruction limit of 30000 reached at PSP:010F"},
             Case{"rep-stosb-a32.com", 1000, "instruction limit of 1000 reached at PSP:0109"},
             // Past offset FFFFh the store faults: the first 64 Ki repetitions show it, not 4 Gi.
             Case{"rep-stosb-a32.com", UINT64_MAX, "general protection fault (int 0Dh) at PSP:0109"},
             Case{"console-flood.com", 1'000'000, "instruction limit of 1000000 reached at PSP:01"},
             Case{"zero-alloc-loop.com", 400'000, "instruction limit of 400000 reached at PSP:01"},
             // WRMSR once put the emulator's instruction count back to 0; this processor has none.
             Case{"wrmsr-loop.com", 1000, "invalid opcode (int 06h) at PSP:010C"},
             // BOUND within its bounds runs on; outside them it faults.
             Case{"bound.com", 1000, "BOUND range exceeded (int 05h) at PSP:010B"},
             Case{"int21-protected.com", 1000,
                  "int 21h in protected mode, where neither DOS nor the BIOS serves it, at PSP:010A"},
         }) {
        SCOPED_TRACE(c.file);
        console.str("");
        // The string store zeroes its own code: a timer tick that cut it short would
        // resume at what it wrote there. Ticks come too seldom for that at this pace.
        pace = c.file == "rep-stosb-a32.com" ? 100 * dos::kDefaultInstructionsPerSecond
                                             : dos::kDefaultInstructionsPerSecond;
        load(fs::path(CPT_SOURCE_DIR) / "fuzz/regressions/cptdos" / c.file, {}, c.limit);
        const dos::Outcome o = machine->run();
        EXPECT_FALSE(o.exited);
        std::string expected = c.message;
        expected.replace(expected.find("PSP"), 3, hex4(machine->program().psp));
        EXPECT_EQ(o.message.substr(0, expected.size()), expected) << o.message;
        EXPECT_TRUE(machine->pc().console().empty());  // passed on, not kept
        if (c.file == "rep-movsw-loop.com") {
            EXPECT_EQ(machine->cpu().registers().cx, 65535 - 29994);
        }
        if (c.file == "console-flood.com") {
            EXPECT_GT(console.str().size(), 0u);
            EXPECT_EQ(console.str().size() % 0xFFFF, 0u);
            // Each write of 65,535 bytes costs as much: the budget allows 15 of them.
            EXPECT_LE(console.str().size(), 16u * 0xFFFF);
        }
        if (c.file == "zero-alloc-loop.com") {
            // Each allocation walks the chain it lengthened: far fewer than 400,000 / 4 of them fit.
            const uint64_t blocks = machine->pc().dos().blocks().size();
            EXPECT_GT(blocks, 100u);
            EXPECT_LT(blocks, 2000u);
        }
    }
}

// A segment prefix before INT changes nothing: it is still the DOS call.
TEST_F(MachineTest, PrefixedIntIsStillAnInt) {
    load(fs::path(CPT_SOURCE_DIR) / "fuzz/regressions/cptdos/int-prefixed.com", {}, 1000);
    const dos::Outcome o = machine->run();
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 7);
}

TEST_F(MachineTest, TimeLimitStopsAProgramThatStillHasInstructionsLeft) {
    max_seconds = 0.2;
    const dos::Outcome o = run("SPIN.COM", {}, UINT64_MAX);
    EXPECT_FALSE(o.exited);
    const std::string expected = "time limit of 0.2 s reached at " + hex4(machine->program().psp) + ":01";
    EXPECT_EQ(o.message.substr(0, expected.size()), expected) << o.message;
    EXPECT_EQ(o.message.substr(o.message.size() - 25), "; --max-seconds raises it");
}

// ZBLOCK.COM frees its own block, the last one, writes a size into its control
// block and asks for FF0Bh paragraphs.
TEST_F(MachineTest, BlockPastTheTopOfDosMemoryIsADamagedChainAndNothingIsWritten) {
    struct Case {
        std::string size;
        uint8_t exit_code;
    };
    for (const Case& c : {Case{"FFFF", 7}, Case{"A000", 7}, Case{"9EFF", 7}, Case{"9000", 8}}) {
        SCOPED_TRACE(c.size);
        load(fs::path(CPT_DOS_PROGRAMS) / "ZBLOCK.COM", {c.size}, 100'000);
        const std::span<const uint8_t> all = machine->pc().memory().all();
        const std::vector<uint8_t> vectors(all.begin(), all.begin() + 0x400);
        const std::vector<uint8_t> above(all.begin() + 0xA0000, all.end());  // display and ROM
        const dos::Outcome o = machine->run();
        ASSERT_TRUE(o.exited) << o.message;
        EXPECT_EQ(o.exit_code, c.exit_code);
        EXPECT_TRUE(std::equal(vectors.begin(), vectors.end(), all.begin()));
        EXPECT_TRUE(std::equal(above.begin(), above.end(), all.begin() + 0xA0000));
    }
}

TEST_F(MachineTest, CallIntoARoutineIsStoppedInEveryLoadedImage) {
    const dos::Outcome o = run("TWICE.COM");
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.message, "far call into the driver at 6000:01DE, which is no routine") << o.message;
}

// The trap carries out the RETF n it finds after the thunk's INT F1h, with
// the count as it stands; other bytes there run on the CPU.
TEST_F(MachineTest, WhatFollowsTheTrapIsWhatRuns) {
    const dos::Outcome patched = run("PATCHRET.COM", {"6"});
    ASSERT_TRUE(patched.exited) << patched.message;
    EXPECT_EQ(patched.exit_code, 0);
    const dos::Outcome halted = run("PATCHRET.COM", {"H"});
    EXPECT_FALSE(halted.exited);
    const uint16_t at = uint16_t(frame::routine_offset({false, *frame::slot_by_name("move_to")}) + 2);
    EXPECT_EQ(halted.message, "HLT at " + hex4(machine->driver().code_segment) + ":" + hex4(at));
}

TEST_F(MachineTest, HookedVectorChainsToDosAndExitCodeIsKept) {
    const dos::Outcome o = run("EXITCODE.COM", {"two", "words"});
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 42);
    // 10 characters of tail and the bar went through the hook before it was counted: 11 calls.
    EXPECT_EQ(console.str(), " two words|;");
}

TEST_F(MachineTest, ProgramReadsTheOfferedDriverFile) {
    const dos::Outcome o = run("READFILE.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 0) << console.str();
    // Whatever folder and case it names it by, the program reads the driver image.
    EXPECT_EQ(console.str(), std::string(frame::kBanner) + "3");
}

// Keeps a copy of the display as it stood when the program called close_display.
struct DisplayAtClose : dos::DriverCallListener {
    std::vector<uint8_t> display;
    void driver_call(const dos::DriverCall& call, const platform::Memory& m) override {
        if (!call.load && call.slot == 1) display.assign(m.display().begin(), m.display().end());
    }
};

TEST_F(MachineTest, ReadBackFileHoldsTheRowsTheDisplayShowed) {
    DisplayAtClose at_close;
    listener = &at_close;
    const dos::Outcome o = run("READBACK.COM");
    ASSERT_TRUE(o.exited) << o.message;
    ASSERT_EQ(o.exit_code, 0) << console.str();
    const std::vector<uint8_t> file = read_bytes(write_dir / "DISPLAY.BIN");
    ASSERT_EQ(file.size(), 728u * 90);
    ASSERT_EQ(at_close.display.size(), 65536u);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), at_close.display.begin()));
    EXPECT_EQ(file[0], 0xFF);              // row 0 filled, outside the inverted frame
    EXPECT_EQ(file[5 * 90 + 45], 0xFF);    // inside the frame, outside the rectangle
    EXPECT_EQ(file[300 * 90 + 45], 0x00);  // the rectangle, inverted
}

}  // namespace
}  // namespace cpt::test
