#include "cptdrv/cpu/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

namespace cpt::test {
namespace {

constexpr uint16_t kCode = 0x2000;

// A CPU with a few bytes of code at 2000:0000 and a stack at 3000:1000.
struct CpuFixture : ::testing::Test, cpu::InterruptHandler {
    platform::Memory memory;
    cpu::Cpu cpu{memory};

    struct Seen {
        uint8_t vector;
        cpu::InterruptKind kind;
        uint16_t cs, ip, ip_now;
    };
    std::vector<Seen> seen;
    bool handle = true;

    bool interrupt(cpu::Cpu& c, uint8_t vector, cpu::InterruptKind kind) override {
        seen.push_back({vector, kind, c.instruction_cs(), c.instruction_ip(), c.registers().ip});
        if (kind == cpu::InterruptKind::Fault) c.stop();
        return handle;
    }

    cpu::CpuRegisters start(std::initializer_list<uint8_t> code) {
        uint16_t at = 0;
        for (uint8_t b : code) memory.write8({at++, kCode}, b);
        cpu::CpuRegisters r;
        r.cs = kCode;
        r.ss = 0x3000;
        r.sp = 0x1000;
        return r;
    }
};

TEST_F(CpuFixture, SegmentRegistersLoadTheirBase) {
    // mov ax, [0004h]; push ax; hlt
    cpu::CpuRegisters r = start({0xA1, 0x04, 0x00, 0x50, 0xF4});
    r.ds = 0x4000;
    memory.write16({4, 0x4000}, 0xBEEF);
    cpu.set_registers(r);
    const cpu::RunResult run = cpu.run(100);
    EXPECT_EQ(run.reason, cpu::StopReason::Halted);
    EXPECT_EQ(run.instructions, 3u);
    EXPECT_EQ(cpu.registers().ax, 0xBEEF);
    EXPECT_EQ(memory.read16({0x0FFE, 0x3000}), 0xBEEF);
    EXPECT_EQ(cpu.registers().sp, 0x0FFE);
}

TEST_F(CpuFixture, AddressesWrapAtOneMebibyte) {
    // mov al, [0010h]; mov [0011h], bl; mov byte [0FFFFh], 34h; hlt  with DS = FFFFh
    cpu::CpuRegisters r = start({0xA0, 0x10, 0x00, 0x88, 0x1E, 0x11, 0x00, 0xC6, 0x06, 0xFF, 0xFF, 0x34, 0xF4});
    r.ds = 0xFFFF;
    r.bx = 0x77;
    memory.all()[0] = 0x5A;
    cpu.set_registers(r);
    cpu.run(100);
    EXPECT_EQ(cpu.registers().ax & 0xFF, 0x5A);
    EXPECT_EQ(memory.all()[1], 0x77);
    // FFFF:FFFF is linear 10FFEFh, which lands at FFEFh.
    EXPECT_EQ(memory.all()[0xFFEF], 0x34);
}

TEST_F(CpuFixture, InstructionLimitStopsAnEndlessLoop) {
    cpu.set_registers(start({0xEB, 0xFE}));  // jmp $
    const cpu::RunResult run = cpu.run(1000);
    EXPECT_EQ(run.reason, cpu::StopReason::InstructionLimit);
    EXPECT_EQ(run.instructions, 1000u);
    EXPECT_EQ(cpu.registers().ip, 0);
}

TEST_F(CpuFixture, SoftwareInterruptReportsTheInstructionAndResumesAfterIt) {
    cpu.set_interrupt_handler(this);
    cpu.set_registers(start({0x90, 0xCD, 0xF1, 0xF4}));  // nop; int F1h; hlt
    EXPECT_EQ(cpu.run(100).reason, cpu::StopReason::Halted);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].vector, 0xF1);
    EXPECT_EQ(seen[0].kind, cpu::InterruptKind::Software);
    EXPECT_EQ(seen[0].cs, kCode);
    EXPECT_EQ(seen[0].ip, 1);
    EXPECT_EQ(seen[0].ip_now, 3);
    EXPECT_EQ(cpu.registers().sp, 0x1000);  // nothing pushed
}

TEST_F(CpuFixture, UnhandledInterruptGoesThroughTheVectorTable) {
    handle = false;
    cpu.set_interrupt_handler(this);
    // int 60h; hlt   and at 5000:0000 the handler: mov cx, 99; iret
    cpu::CpuRegisters r = start({0xCD, 0x60, 0xF4});
    const std::vector<uint8_t> handler{0xB9, 99, 0, 0xCF};
    memory.write({0, 0x5000}, handler);
    memory.write16({0x60 * 4, 0}, 0);
    memory.write16({0x60 * 4 + 2, 0}, 0x5000);
    cpu.set_registers(r);
    EXPECT_EQ(cpu.run(100).reason, cpu::StopReason::Halted);
    EXPECT_EQ(cpu.registers().cx, 99);
    EXPECT_EQ(cpu.registers().ip, 3);
    EXPECT_EQ(cpu.registers().sp, 0x1000);
}

TEST_F(CpuFixture, InvalidOpcodeIsAFaultAtItsAddress) {
    cpu.set_interrupt_handler(this);
    cpu.set_registers(start({0x90, 0x0F, 0xFF, 0xF4}));
    EXPECT_EQ(cpu.run(100).reason, cpu::StopReason::Stopped);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].vector, 6);
    EXPECT_EQ(seen[0].kind, cpu::InterruptKind::Fault);
    EXPECT_EQ(seen[0].ip, 1);
}

// The instruction count is the CPU's own: RDTSC reads it, and WRMSR, which once
// wrote libx86emu's, is no instruction of this processor.
TEST_F(CpuFixture, RdtscReadsTheCountAndWrmsrIsAnInvalidOpcode) {
    cpu.set_interrupt_handler(this);
    cpu.set_registers(start({0x90, 0x90, 0x90, 0x0F, 0x31, 0x0F, 0x30, 0xF4}));  // nop x3; rdtsc; wrmsr; hlt
    const cpu::RunResult run = cpu.run(100);
    EXPECT_EQ(run.reason, cpu::StopReason::Stopped);
    EXPECT_EQ(run.instructions, 4u);
    EXPECT_EQ(cpu.registers().ax, 3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].vector, cpu::kInvalidOpcodeVector);
    EXPECT_EQ(seen[0].kind, cpu::InterruptKind::Fault);
    EXPECT_EQ(seen[0].ip, 5);
}

TEST_F(CpuFixture, PortsReadAllOnes) {
    cpu.set_registers(start({0xE4, 0x60, 0xED, 0xF4}));  // in al, 60h; in ax, dx; hlt
    cpu.run(100);
    EXPECT_EQ(cpu.registers().ax, 0xFFFF);
}

// Each division the emulator would get wrong or crash on is the divide error,
// raised before it runs; a division that fits runs as usual.
TEST_F(CpuFixture, DivisionThatOverflowsOrDividesByZeroIsTheDivideError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;  // ends in HLT
        uint32_t eax, edx, ecx;
        bool faults;
        uint32_t quotient;        // EAX afterwards, when it does not fault
        uint16_t es_operand = 0;  // the word at es:[bx+2]; ds:[bx+2] holds 0
    };
    const std::vector<Case> cases{
        {"idiv cx, 80000000h / -1", {0xF7, 0xF9, 0xF4}, 0x0000, 0x8000, 0xFFFF, true, 0},
        {"idiv cx, quotient 8000h", {0xF7, 0xF9, 0xF4}, 0x0000, 0x4000, 0xFFFF, true, 0},
        {"idiv cx, -32767 fits", {0xF7, 0xF9, 0xF4}, 0x8001, 0xFFFF, 0x0001, false, 0x8001},
        {"div cl by zero", {0xF6, 0xF1, 0xF4}, 10, 0, 0, true, 0},
        {"div cl, 1000 / 2 overflows a byte", {0xF6, 0xF1, 0xF4}, 1000, 0, 2, true, 0},
        {"div cx, 10000h / 2", {0xF7, 0xF1, 0xF4}, 0, 1, 2, false, 0x8000},
        {"idiv ecx, 8000000000000000h / -1", {0x66, 0xF7, 0xF9, 0xF4}, 0, 0x80000000u, 0xFFFFFFFFu, true, 0},
        {"idiv ecx, quotient 2^32", {0x66, 0xF7, 0xF9, 0xF4}, 0, 1, 1, true, 0},
        {"idiv ecx, quotient 2^31", {0x66, 0xF7, 0xF9, 0xF4}, 0x80000000u, 0, 1, true, 0},
        {"div ecx, 2^32 / 2", {0x66, 0xF7, 0xF1, 0xF4}, 0, 1, 2, false, 0x80000000u},
        {"aam 0", {0xD4, 0x00, 0xF4}, 0x25, 0, 0, true, 0},
        {"aam 10", {0xD4, 0x0A, 0xF4}, 0x25, 0, 0, false, 0x0307},
        // idiv word [bx+2] with a segment override: the operand is read where the CPU reads it.
        {"idiv word es:[bx+2], 10000h / 4", {0x26, 0xF7, 0x7F, 0x02, 0xF4}, 0, 1, 0, false, 0x4000, 4},
        {"idiv word es:[bx+2], 10000h / 2", {0x26, 0xF7, 0x7F, 0x02, 0xF4}, 0, 1, 0, true, 0, 2},
        {"prefixes before idiv cx", {0x2E, 0x3E, 0xF0, 0xF7, 0xF9, 0xF4}, 0, 0x8000, 0xFFFF, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        cpu.set_interrupt_handler(this);
        cpu::CpuRegisters r = start({});
        r.es = 0x4000;
        r.bx = 0x10;
        memory.write16({0x12, 0x4000}, c.es_operand);
        // 32-bit register values go in through instructions of their own.
        const std::vector<uint8_t> setup{
            0x66, 0xB8, uint8_t(c.eax), uint8_t(c.eax >> 8), uint8_t(c.eax >> 16), uint8_t(c.eax >> 24),
            0x66, 0xBA, uint8_t(c.edx), uint8_t(c.edx >> 8), uint8_t(c.edx >> 16), uint8_t(c.edx >> 24),
            0x66, 0xB9, uint8_t(c.ecx), uint8_t(c.ecx >> 8), uint8_t(c.ecx >> 16), uint8_t(c.ecx >> 24)};
        memory.write({0x100, kCode}, setup);
        memory.write({uint16_t(0x100 + setup.size()), kCode}, c.code);
        r.ip = 0x100;
        cpu.set_registers(r);
        const cpu::RunResult run = cpu.run(100);
        if (c.faults) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].vector, cpu::kDivideErrorVector);
            EXPECT_EQ(seen[0].kind, cpu::InterruptKind::Fault);
            EXPECT_EQ(seen[0].ip, 0x100 + setup.size());  // at the division, which did not run
            EXPECT_EQ(run.reason, cpu::StopReason::Stopped);
        } else {
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(run.reason, cpu::StopReason::Halted);
            EXPECT_EQ(cpu.registers().ax, uint16_t(c.quotient));
        }
    }
}

TEST_F(CpuFixture, UnhandledDivideErrorGoesThroughVectorZero) {
    // div bl with BL = 0; vector 0 leads to 5000:0000: mov cx, 99; hlt
    cpu::CpuRegisters r = start({0x90, 0xF6, 0xF3, 0xF4});
    const std::vector<uint8_t> handler{0xB9, 99, 0, 0xF4};
    memory.write({0, 0x5000}, handler);
    memory.write16({0, 0}, 0);
    memory.write16({2, 0}, 0x5000);
    cpu.set_registers(r);
    EXPECT_EQ(cpu.run(100).reason, cpu::StopReason::Halted);
    EXPECT_EQ(cpu.registers().cx, 99);
    // Flags, CS and the division's own IP were pushed.
    EXPECT_EQ(cpu.registers().sp, 0x1000 - 6);
    EXPECT_EQ(memory.read16({0x0FFA, 0x3000}), 1);
    EXPECT_EQ(memory.read16({0x0FFC, 0x3000}), kCode);
}

// A repeated string instruction counts each repetition; one cut short by the
// budget, or made in parts, ends as the whole would.
TEST_F(CpuFixture, RepetitionsCountAgainstTheBudgetAndResumeWhereTheyStopped) {
    // mov cx, FFFFh; rep movsw; hlt   copying 3000:0000 up to 4000:0000
    cpu::CpuRegisters r = start({0xB9, 0xFF, 0xFF, 0xF3, 0xA5, 0xF4});
    r.ds = 0x3000;
    r.es = 0x4000;
    for (uint32_t i = 0; i < 0x10000; ++i) memory.all()[0x30000 + i] = uint8_t(i * 7 + (i >> 8));
    cpu.set_registers(r);
    cpu::RunResult run = cpu.run(30000);
    EXPECT_EQ(run.reason, cpu::StopReason::InstructionLimit);
    EXPECT_EQ(run.instructions, 30000u);
    EXPECT_EQ(cpu.registers().ip, 3);  // still at the REP
    EXPECT_EQ(cpu.registers().cx, 0xFFFF - 29999);
    EXPECT_EQ(cpu.registers().si, 2 * 29999);
    run = cpu.run(100000);
    EXPECT_EQ(run.reason, cpu::StopReason::Halted);
    EXPECT_EQ(run.instructions, 0xFFFFu - 29999 + 1);
    EXPECT_EQ(cpu.registers().cx, 0);
    EXPECT_TRUE(
        std::equal(memory.all().begin() + 0x30000, memory.all().begin() + 0x3FFFE, memory.all().begin() + 0x40000));
}

TEST_F(CpuFixture, RepetitionCutShortResumesAndStillStopsOnItsCondition) {
    // mov cx, 60000; repe cmpsb; hlt   over two equal runs that differ at 40,000
    cpu::CpuRegisters r = start({0xB9, 0x60, 0xEA, 0xF3, 0xA6, 0xF4});
    r.ds = 0x3000;
    r.es = 0x4000;
    std::fill(memory.all().begin() + 0x30000, memory.all().begin() + 0x50000, 0x11);
    memory.all()[0x40000 + 40000] = 0x22;
    cpu.set_registers(r);
    cpu::RunResult run = cpu.run(30000);
    EXPECT_EQ(run.reason, cpu::StopReason::InstructionLimit);
    EXPECT_EQ(cpu.registers().ip, 3);
    EXPECT_EQ(cpu.registers().cx, 60000 - 29999);
    run = cpu.run(100000);
    EXPECT_EQ(run.reason, cpu::StopReason::Halted);
    EXPECT_EQ(run.instructions, 40001u - 29999 + 1);  // what was charged for and not done is given back
    EXPECT_EQ(cpu.registers().cx, 60000 - 40001);
    EXPECT_EQ(cpu.registers().si, 40001);
}

struct RefuseAt : cpu::FetchGuard {
    explicit RefuseAt(uint32_t at) : refused(at) {}
    uint32_t refused;
    std::vector<uint32_t> asked;
    bool may_execute(uint32_t linear) override {
        asked.push_back(linear);
        return linear != refused;
    }
};

TEST_F(CpuFixture, FetchGuardStopsTheRunAtARefusedByte) {
    // nop; nop; jmp short +2 (over two bytes); nop; nop; mov ax, 1; hlt
    cpu::CpuRegisters r = start({0x90, 0x90, 0xEB, 0x02, 0x90, 0x90, 0xB8, 0x01, 0x00, 0xF4});
    RefuseAt guard((uint32_t(kCode) << 4) + 7);
    cpu.set_fetch_guard(uint32_t(kCode) << 4, (uint32_t(kCode) << 4) + 16, &guard);
    cpu.set_registers(r);
    const cpu::RunResult run = cpu.run(100);
    EXPECT_EQ(run.reason, cpu::StopReason::FetchRefused);
    EXPECT_EQ(cpu.refused_fetch(), (uint32_t(kCode) << 4) + 7);
    EXPECT_NE(cpu.registers().ax, 1);
    // The bytes jumped over were never fetched.
    for (uint32_t a : guard.asked) EXPECT_TRUE(a != (uint32_t(kCode) << 4) + 4 && a != (uint32_t(kCode) << 4) + 5);
}

// Code reached through the 1 MiB wrap (a 32-bit offset past the top) is the
// same memory, and the guard sees it.
TEST_F(CpuFixture, FetchGuardSeesCodeReachedThroughTheWrap) {
    const uint32_t window = uint32_t(0x5000) << 4;
    memory.write8({0, 0x5000}, 0xF4);
    const uint32_t far = window + platform::kAddressSpace;  // jmp far 0000:(window + 1 MiB)
    cpu::CpuRegisters r =
        start({0x66, 0xEA, uint8_t(far), uint8_t(far >> 8), uint8_t(far >> 16), uint8_t(far >> 24), 0, 0});
    RefuseAt guard(window);
    cpu.set_fetch_guard(window, window + 16, &guard);
    cpu.set_registers(r);
    EXPECT_EQ(cpu.run(100).reason, cpu::StopReason::FetchRefused);
    EXPECT_EQ(cpu.refused_fetch(), window);
}

// The instructions the CPU runs without the emulator (MOV, PUSH, POP, JMP, Jcc,
// LOOP, CALL, RET, CALL FAR m16:16, RETF, LODS, NOP) must leave registers, memory, counts
// and interrupts as the emulator leaves them, edges included: IP, SP and
// pointers at the ends of their segments, code across the 1 MiB wrap, budgets
// that end mid-way. A guard over all of memory that refuses nothing makes the
// emulator run every instruction.
struct AllowAll : cpu::FetchGuard {
    bool may_execute(uint32_t) override { return true; }
};

struct RecordInterrupts : cpu::InterruptHandler {
    std::vector<std::pair<uint16_t, uint16_t>> at;  // CS:IP of each INT
    bool interrupt(cpu::Cpu& c, uint8_t, cpu::InterruptKind) override {
        at.emplace_back(c.instruction_cs(), c.instruction_ip());
        return true;
    }
};

struct Program {
    std::vector<uint8_t> code;
    cpu::CpuRegisters regs;
    uint64_t budget = 0;
};

struct Ran {
    cpu::RunResult run;
    cpu::CpuRegisters regs;
    std::vector<std::pair<uint16_t, uint16_t>> interrupts;
    std::vector<uint8_t> memory;
};

// Every far pointer and every popped return address, whatever its alignment,
// reads 2020:2020 or 2121:2121 from memory filled with 20h and 21h (alternating
// by 256-byte page and by 64 KiB block, so that an address off by either reads
// the other), and a copy of the code is at each.
constexpr uint8_t kFill = 0x20;
constexpr std::array<uint16_t, 2> kCodeCopies{0x2020, 0x2121};

// The filled memory every program starts from, made once.
const std::vector<uint8_t>& filled_memory() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(platform::kAddressSpace);
        for (uint32_t a = 0; a < platform::kAddressSpace; ++a) b[a] = uint8_t(kFill | (((a >> 8) ^ (a >> 16)) & 1));
        return b;
    }();
    return bytes;
}

Ran run_program(const Program& p, bool emulator_only) {
    platform::Memory memory;
    std::copy(filled_memory().begin(), filled_memory().end(), memory.all().begin());
    for (size_t i = 0; i < p.code.size(); ++i) {
        memory.write8({uint16_t(p.regs.ip + i), p.regs.cs}, p.code[i]);
        for (uint16_t copy : kCodeCopies) memory.write8({uint16_t(copy + i), copy}, p.code[i]);
    }
    cpu::Cpu c(memory);
    RecordInterrupts handler;
    AllowAll guard;
    c.set_interrupt_handler(&handler);
    if (emulator_only) c.set_fetch_guard(0, platform::kAddressSpace, &guard);
    c.set_registers(p.regs);
    Ran out;
    out.run = c.run(p.budget);
    out.regs = c.registers();
    out.interrupts = handler.at;
    out.memory.assign(memory.all().begin(), memory.all().end());
    return out;
}

void expect_same(const Ran& direct, const Ran& emulated) {
    EXPECT_EQ(direct.run.reason, emulated.run.reason);
    EXPECT_EQ(direct.run.instructions, emulated.run.instructions);
    const cpu::CpuRegisters& a = direct.regs;
    const cpu::CpuRegisters& b = emulated.regs;
    EXPECT_EQ(
        std::vector<uint16_t>({a.ax, a.bx, a.cx, a.dx, a.si, a.di, a.bp, a.sp, a.ip, a.flags, a.cs, a.ds, a.es, a.ss}),
        std::vector<uint16_t>({b.ax, b.bx, b.cx, b.dx, b.si, b.di, b.bp, b.sp, b.ip, b.flags, b.cs, b.ds, b.es, b.ss}));
    EXPECT_EQ(direct.interrupts, emulated.interrupts);
    EXPECT_TRUE(direct.memory == emulated.memory);
}

Program random_program(std::mt19937& rng) {
    auto pick = [&](auto... v) {
        const std::array<uint16_t, sizeof...(v)> a{uint16_t(v)...};
        return a[rng() % a.size()];
    };
    auto small = [&](int span) { return uint16_t(int(rng() % (2 * span)) - span); };
    auto put = [&](Program& p, std::initializer_list<uint8_t> bytes) { p.code.insert(p.code.end(), bytes); };
    auto string_op = [&] { return uint8_t(pick(0xA4, 0xA5, 0xA6, 0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF)); };
    Program p;
    for (int n = 0; n < 40; ++n) {
        const uint8_t r = uint8_t(rng() % 8), b1 = uint8_t(rng()), b2 = uint8_t(rng());
        const uint8_t any_modrm = uint8_t(rng()), modrm_reg0 = uint8_t(any_modrm & (rng() % 4 ? 0xC7 : 0xFF));
        const uint16_t edge = pick(0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF, 0x0000, uint16_t(rng()));
        const uint16_t near = small(12);
        const uint8_t alu_op = uint8_t((rng() % 8) << 3);
        switch (rng() % 36) {
        case 0: put(p, {uint8_t(0xB8 + r), b1, b2}); break;  // mov r16, imm16
        case 1: put(p, {uint8_t(0xB0 + r), b1}); break;      // mov r8, imm8
        case 2:
        case 3: put(p, {uint8_t(0x50 + r)}); break;  // push r16
        case 4:
        case 5: put(p, {uint8_t(0x58 + r)}); break;             // pop r16
        case 6: put(p, {0xEB, uint8_t(small(12))}); break;      // jmp short
        case 7: put(p, {0xE2, uint8_t(small(12) - 4)}); break;  // loop
        case 8: put(p, {0x90}); break;
        case 9: put(p, {0xCD, 0x21}); break;  // int 21h
        case 10:
            rng() % 2 ? put(p, {0x01, uint8_t(0xC0 | any_modrm)}) : put(p, {0x3C, b1});
            break;                                                                // add r16, r16; cmp al, imm8
        case 11: put(p, {0xF3, 0xAA}); break;                                     // rep stosb
        case 12: put(p, {0xFF, 0x1E, uint8_t(edge), uint8_t(edge >> 8)}); break;  // call far [d16]
        case 13:
            put(p, {0xFF, uint8_t((any_modrm & 0xC7) | 3 << 3), b1, b2});
            break;  // call far [any form], or a register
        case 14: put(p, {0xCA, uint8_t(rng() % 8), uint8_t(rng() % 4 ? 0 : 0xFF)}); break;  // retf n
        case 15: put(p, {0xCB}); break;                                                     // retf
        case 16: put(p, {uint8_t(0x88 + rng() % 4), any_modrm, b1, b2}); break;  // mov between r/m and a register
        case 17: put(p, {uint8_t(0xC6 + rng() % 2), modrm_reg0, b1, b2, uint8_t(rng())}); break;  // mov r/m, imm
        case 18:
            put(p, {uint8_t(0xA0 + rng() % 4), uint8_t(edge), uint8_t(edge >> 8)});
            break;                                                                           // mov al/ax and [moffs]
        case 19: put(p, {uint8_t(0x70 + rng() % 16), uint8_t(small(12))}); break;            // jcc
        case 20: put(p, {0xE8, uint8_t(near), uint8_t(near >> 8)}); break;                   // call near
        case 21: rng() % 2 ? put(p, {0xC3}) : put(p, {0xC2, uint8_t(rng() % 6), 0}); break;  // ret [n]
        case 22: put(p, {0xE9, uint8_t(near), uint8_t(near >> 8)}); break;                   // jmp near
        case 23:
            put(p, {uint8_t(0xAC + rng() % 2)});
            break;  // lodsb, lodsw
        // The flag-setting instructions, a PUSHF after some so that the flags of each reach memory.
        case 24: put(p, {uint8_t(alu_op + rng() % 4), any_modrm, b1, b2}); break;                // op r/m, r and r, r/m
        case 25: put(p, {uint8_t(alu_op + 4 + rng() % 2), b1, b2}); break;                       // op al/ax, imm
        case 26: put(p, {uint8_t(0x80 + rng() % 4), any_modrm, b1, b2, uint8_t(rng())}); break;  // group 1
        case 27: put(p, {uint8_t(0x84 + rng() % 2), any_modrm, b1, b2}); break;                  // test r/m, r
        case 28: put(p, {uint8_t(0x40 + rng() % 16)}); break;                                    // inc, dec r16
        case 29:
            put(p, {uint8_t(0xF6 + rng() % 2), any_modrm, b1, b2, uint8_t(rng())});
            break;  // test, not, neg, mul, div
        case 30:
            put(p, {uint8_t(0xFE + rng() % 2), uint8_t(any_modrm & 0xCF), b1, b2});
            break;  // inc, dec r/m (and /2, /3)
        case 31: put(p, {uint8_t(0xC0 + rng() % 2), any_modrm, b1, b2, uint8_t(rng() % 4 ? rng() % 18 : rng())}); break;
        case 32: put(p, {uint8_t(0xD0 + rng() % 4), any_modrm, b1, b2}); break;  // shifts by 1 and by CL
        case 33: put(p, {0x9C}); break;                                          // pushf
        case 34: put(p, {string_op()}); break;                                   // movs, cmps, stos, lods, scas
        default: put(p, {uint8_t(0xF2 + rng() % 2), string_op()}); break;        // rep, repne
        }
    }
    p.code.push_back(0xF4);
    p.regs.cs = pick(0x2000, 0xFFFF, 0xF000, 0x0000);
    p.regs.ip = pick(0x0000, 0x0100, 0xFFD0, 0xFFF0, 0xFFFB, 0xFFFD);
    p.regs.ss = pick(0x3000, 0xFFFF, 0x2000, 0x0001);
    p.regs.sp = pick(0x1000, 0x0000, 0x0001, 0x0002, 0xFFFF, 0xFFFE);
    p.regs.ds = p.regs.es = pick(0x4000, 0xFFFF);
    p.regs.ax = uint16_t(rng()), p.regs.bx = uint16_t(rng()), p.regs.dx = uint16_t(rng());
    p.regs.cx = pick(0, 1, 2, 5, 0xFFFF, uint16_t(rng()), uint16_t(rng() % 20));
    p.regs.si = pick(0xFFFF, 0xFFFE, 0, uint16_t(rng()));
    p.regs.di = uint16_t(rng()), p.regs.bp = pick(0xFFFF, uint16_t(rng()));
    p.regs.flags = uint16_t(rng());  // the conditions, and the direction of LODS
    p.budget = 1 + rng() % 400;
    return p;
}

TEST(CpuDirectInstructions, LeaveEverythingAsTheEmulatorDoes) {
    std::mt19937 rng(12);
    for (int i = 0; i < 600; ++i) {
        const Program p = random_program(rng);
        SCOPED_TRACE("program " + std::to_string(i));
        expect_same(run_program(p, false), run_program(p, true));
    }
}

// A program the random test once found: libx86emu leaves EIP at FFFFFFE9h after
// one of its instructions, and the instructions after it must neither run
// directly as if IP had wrapped within 16 bits nor lose the upper half.
TEST(CpuDirectInstructions, LeaveAnEipWithItsUpperHalfSetAsTheEmulatorDoes) {
    Program p;
    p.code = {0x7E, 0xF8, 0x4D, 0xE2, 0xFF, 0xF7, 0xEE, 0xF5, 0xC7, 0xB8, 0x3C, 0x78, 0xC2, 0x03, 0x00, 0xE9,
              0x0A, 0x00, 0x85, 0xDB, 0x66, 0x75, 0xE2, 0x03, 0x90, 0xEB, 0x07, 0xF3, 0xAA, 0xC6, 0xC2, 0x66,
              0x07, 0x14, 0xE8, 0x0B, 0x00, 0x80, 0x21, 0x26, 0xB5, 0xE4, 0xEB, 0xF6, 0xC0, 0x3C, 0xED, 0xED,
              0x04, 0xC6, 0xC1, 0xB9, 0xC0, 0xED, 0x1C, 0x97, 0x73, 0xE9, 0x03, 0x00, 0xA5, 0xCB, 0xBC, 0x3A,
              0x8D, 0xAD, 0xE8, 0xFB, 0xFF, 0x88, 0xDE, 0xC9, 0x35, 0xE2, 0xF9, 0x2C, 0x91, 0x6D, 0x0C, 0xE8,
              0xC9, 0x5D, 0x85, 0xC6, 0x5E, 0x58, 0xEB, 0xF7, 0xCA, 0x04, 0x00, 0x50, 0xCB, 0x3A, 0xA6, 0xDA,
              0x49, 0xC6, 0x86, 0x9C, 0xD0, 0x74, 0xEB, 0xF9, 0x9C, 0xC1, 0x33, 0x44, 0x4B, 0xB6, 0xF4};
    p.regs.cs = 0x2000, p.regs.ip = 0xFFF0, p.regs.ss = 0x0001, p.regs.sp = 0xFFFE, p.regs.ds = p.regs.es = 0x4000;
    p.regs.ax = 0x99BC, p.regs.bx = 0xC88B, p.regs.cx = 0x0005, p.regs.dx = 0x308B;
    p.regs.si = 0xE2E4, p.regs.di = 0xC7FE, p.regs.bp = 0x2976, p.regs.flags = 0x4645;
    for (uint64_t budget : {27u, 232u}) {
        p.budget = budget;
        SCOPED_TRACE("budget " + std::to_string(budget));
        expect_same(run_program(p, false), run_program(p, true));
    }
}

// Each flag-setting form on its own, with random operands and flags: every
// flag, the undefined ones included, as libx86emu leaves it.
TEST(CpuDirectInstructions, SetTheFlagsAsTheEmulatorDoes) {
    std::mt19937 rng(34);
    struct Form {
        const char* what;
        std::vector<uint8_t> opcodes;
        unsigned extra;  // bytes after the opcode: ModR/M, displacement, immediate
    };
    std::vector<uint8_t> alu;
    for (unsigned op = 0; op < 0x40; op += 8)
        for (unsigned k = 0; k < 6; ++k) alu.push_back(uint8_t(op + k));
    const std::vector<Form> forms{
        {"add or adc sbb and sub xor cmp, every form", alu, 3},
        {"group 1", {0x80, 0x81, 0x82, 0x83}, 5},
        {"test", {0x84, 0x85, 0xA8, 0xA9}, 3},
        {"inc dec r16", {0x40, 0x43, 0x44, 0x47, 0x48, 0x4C, 0x4F}, 0},
        {"test not neg", {0xF6, 0xF7}, 5},
        {"inc dec r/m", {0xFE, 0xFF}, 3},
        {"shifts and rotates", {0xC0, 0xC1, 0xD0, 0xD1, 0xD2, 0xD3}, 4},
    };
    int n = 0;
    for (const Form& f : forms) {
        SCOPED_TRACE(f.what);
        for (int i = 0; i < 400; ++i, ++n) {
            Program p;
            p.code.push_back(f.opcodes[rng() % f.opcodes.size()]);
            for (unsigned k = 0; k < f.extra; ++k) p.code.push_back(uint8_t(rng()));
            // Register operands half the time; group 3 and 4/5 kept to the forms run directly, mostly.
            if (f.extra && rng() % 2) p.code[1] |= 0xC0;
            if ((p.code[0] == 0xF6 || p.code[0] == 0xF7) && rng() % 4) p.code[1] &= 0xDF;  // /0-/3
            if ((p.code[0] == 0xFE || p.code[0] == 0xFF) && rng() % 4) p.code[1] &= 0xCF;  // /0, /1
            if ((p.code[0] == 0xD2 || p.code[0] == 0xD3) && rng() % 2) p.code[1] = uint8_t(0xC0 | (p.code[1] & 0x38));
            p.code.push_back(0x9C);  // pushf
            p.code.push_back(0xF4);
            p.regs.cs = 0x2000, p.regs.ip = 0x100, p.regs.ss = 0x3000, p.regs.sp = 0x1000,
            p.regs.ds = p.regs.es = 0x4000;
            auto value = [&] {
                return uint16_t(rng() % 3 ? rng() : (rng() % 2 ? 0x8000 + rng() % 3 - 1 : rng() % 3 - 1));
            };
            p.regs.ax = value(), p.regs.bx = value(), p.regs.cx = rng() % 2 ? uint16_t(rng() % 40) : value();
            p.regs.dx = value(), p.regs.si = value(), p.regs.di = value(), p.regs.bp = value();
            p.regs.flags = uint16_t(rng()) & ~cpu::kTrapFlag;
            p.budget = 10;
            SCOPED_TRACE("case " + std::to_string(n));
            expect_same(run_program(p, false), run_program(p, true));
        }
    }
}

// Repeated string instructions run directly across counts, directions and
// segment edges, cut by the budget or ended on their condition, as the emulator
// runs them.
TEST(CpuDirectInstructions, RepeatedStringsEndAsTheEmulatorEndsThem) {
    std::mt19937 rng(56);
    for (int i = 0; i < 1000; ++i) {
        Program p;
        const uint8_t op =
            std::array<uint8_t, 10>{0xA4, 0xA5, 0xA6, 0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF}[rng() % 10];
        if (rng() % 4) p.code.push_back(uint8_t(0xF2 + rng() % 2));
        p.code.push_back(op);
        p.code.push_back(0x9C);
        p.code.push_back(0xF4);
        p.regs.cs = 0x2000, p.regs.ip = 0x100, p.regs.ss = 0x3000, p.regs.sp = 0x1000;
        p.regs.ds = rng() % 2 ? 0x4000 : 0xFFFF, p.regs.es = rng() % 2 ? 0x5000 : 0x4000;
        p.regs.si = uint16_t(rng() % 3 ? rng() % 64 : 0x10000 - rng() % 64);
        p.regs.di = uint16_t(rng() % 3 ? rng() % 64 : 0x10000 - rng() % 64);
        p.regs.cx = uint16_t(rng() % 4 ? rng() % 100 : rng());
        p.regs.ax = uint16_t(0x2020 + rng() % 2);  // meets the fill now and then
        p.regs.flags = uint16_t(rng()) & ~cpu::kTrapFlag;
        p.budget = 1 + rng() % 200;
        SCOPED_TRACE("case " + std::to_string(i));
        expect_same(run_program(p, false), run_program(p, true));
    }
}

}  // namespace
}  // namespace cpt::test
