#include "cpu/cpu.h"

#include <gtest/gtest.h>

#include <initializer_list>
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

TEST_F(CpuFixture, PortsReadAllOnes) {
    cpu.set_registers(start({0xE4, 0x60, 0xED, 0xF4}));  // in al, 60h; in ax, dx; hlt
    cpu.run(100);
    EXPECT_EQ(cpu.registers().ax, 0xFFFF);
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

}  // namespace
}  // namespace cpt::test
