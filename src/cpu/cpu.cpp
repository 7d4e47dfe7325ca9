#include "cpu/cpu.h"

#include <x86emu.h>

#include <cstring>
#include <stdexcept>

namespace cpt::cpu {

namespace {

constexpr uint8_t kHaltOpcode = 0xF4;

unsigned access_bytes(unsigned type) {
    switch (type & 0xFF) {
    case X86EMU_MEMIO_16: return 2;
    case X86EMU_MEMIO_32: return 4;
    default: return 1;
    }
}

}  // namespace

struct Cpu::Emulator {
    x86emu_t* emu = nullptr;
    uint8_t* bytes = nullptr;  // the 1 MiB of the simulated PC

    static Cpu& owner(x86emu_t* emu) { return *static_cast<Cpu*>(emu->_private); }

    static unsigned memio(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
        Cpu& cpu = owner(emu);
        uint8_t* bytes = cpu.emu_->bytes;
        const unsigned n = access_bytes(type);
        switch (type & ~0xFFu) {
        case X86EMU_MEMIO_X:
            if (addr + n > cpu.guard_begin_ && addr < cpu.guard_end_ && !cpu.fetch_allowed(addr, n)) {
                *val = kHaltOpcode;
                return 0;
            }
            [[fallthrough]];
        case X86EMU_MEMIO_R: {
            u32 v = 0;
            if (addr < platform::kAddressSpace - 3) {
                std::memcpy(&v, bytes + addr, n);  // little-endian, like the 8086
            } else {
                // Every byte's address wraps at 1 MiB, as on the 8086.
                for (unsigned i = 0; i < n; ++i) v |= u32(bytes[(addr + i) & platform::kAddressMask]) << (8 * i);
            }
            *val = v;
            return 0;
        }
        case X86EMU_MEMIO_W:
            if (addr < platform::kAddressSpace - 3) {
                std::memcpy(bytes + addr, val, n);
            } else {
                for (unsigned i = 0; i < n; ++i) bytes[(addr + i) & platform::kAddressMask] = uint8_t(*val >> (8 * i));
            }
            return 0;
        case X86EMU_MEMIO_I:
            // No devices: a floating bus reads all ones.
            *val = n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
            return 0;
        default:  // port output goes nowhere
            return 0;
        }
    }

    static int intr(x86emu_t* emu, u8 num, unsigned type) {
        Cpu& cpu = owner(emu);
        if (!cpu.interrupt_handler_) return 0;
        const InterruptKind kind = (type & 0xFF) == INTR_TYPE_FAULT ? InterruptKind::Fault : InterruptKind::Software;
        return cpu.interrupt_handler_->interrupt(cpu, num, kind) ? 1 : 0;
    }
};

bool Cpu::fetch_allowed(uint32_t addr, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t a = (addr + i) & platform::kAddressMask;
        if (a - guard_begin_ < guard_end_ - guard_begin_ && !guard_->may_execute(a)) {
            if (!fetch_refused_) {
                fetch_refused_ = true;
                refused_fetch_ = a;
            }
            x86emu_stop(emu_->emu);
            return false;
        }
    }
    return true;
}

Cpu::Cpu(platform::Memory& memory) : memory_(memory), emu_(std::make_unique<Emulator>()) {
    emu_->bytes = memory_.all().data();
    emu_->emu = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
    if (!emu_->emu) throw std::runtime_error("cannot create the x86 emulator");
    emu_->emu->_private = this;
    x86emu_set_memio_handler(emu_->emu, &Emulator::memio);
    x86emu_set_intr_handler(emu_->emu, &Emulator::intr);
    set_registers({});
}

Cpu::~Cpu() { x86emu_done(emu_->emu); }

CpuRegisters Cpu::registers() const {
    const x86emu_regs_t& x = emu_->emu->x86;
    CpuRegisters r;
    r.ax = x.R_AX;
    r.bx = x.R_BX;
    r.cx = x.R_CX;
    r.dx = x.R_DX;
    r.si = x.R_SI;
    r.di = x.R_DI;
    r.bp = x.R_BP;
    r.sp = x.R_SP;
    r.ip = x.R_IP;
    r.flags = uint16_t(x.R_FLG);
    r.cs = x.R_CS;
    r.ds = x.R_DS;
    r.es = x.R_ES;
    r.ss = x.R_SS;
    return r;
}

void Cpu::set_registers(const CpuRegisters& r) {
    x86emu_t* e = emu_->emu;
    x86emu_regs_t& x = e->x86;
    // Whole 32-bit registers, so that no stale upper half survives.
    x.R_EAX = r.ax;
    x.R_EBX = r.bx;
    x.R_ECX = r.cx;
    x.R_EDX = r.dx;
    x.R_ESI = r.si;
    x.R_EDI = r.di;
    x.R_EBP = r.bp;
    x.R_ESP = r.sp;
    x.R_EIP = r.ip;
    x.R_FLG = (r.flags & 0x0FD5u) | 0x0002u;
    // Loading a segment register is not cheap; a service seldom changes one.
    if (r.cs != x.R_CS || !loaded_) x86emu_set_seg_register(e, e->x86.R_CS_SEL, r.cs);
    if (r.ds != x.R_DS || !loaded_) x86emu_set_seg_register(e, e->x86.R_DS_SEL, r.ds);
    if (r.es != x.R_ES || !loaded_) x86emu_set_seg_register(e, e->x86.R_ES_SEL, r.es);
    if (r.ss != x.R_SS || !loaded_) x86emu_set_seg_register(e, e->x86.R_SS_SEL, r.ss);
    loaded_ = true;
}

uint16_t Cpu::instruction_cs() const { return emu_->emu->x86.saved_cs; }
uint16_t Cpu::instruction_ip() const { return uint16_t(emu_->emu->x86.saved_eip); }

RunResult Cpu::run(uint64_t max_instructions) {
    x86emu_t* e = emu_->emu;
    fetch_refused_ = false;
    stop_requested_ = false;
    e->x86.mode &= ~u32(_MODE_HALTED);
    const u64 start = e->x86.R_TSC;
    RunResult result;
    if (max_instructions == 0) {
        result.reason = StopReason::InstructionLimit;
        return result;
    }
    e->max_instr = start + max_instructions;
    x86emu_run(e, X86EMU_RUN_MAX_INSTR);
    result.instructions = e->x86.R_TSC - start;
    if (fetch_refused_) result.reason = StopReason::FetchRefused;
    else if (stop_requested_) result.reason = StopReason::Stopped;
    else if (e->x86.mode & _MODE_HALTED) result.reason = StopReason::Halted;
    else result.reason = StopReason::InstructionLimit;
    return result;
}

void Cpu::stop() {
    stop_requested_ = true;
    x86emu_stop(emu_->emu);
}

void Cpu::set_fetch_guard(uint32_t begin, uint32_t end, FetchGuard* guard) {
    guard_ = guard;
    guard_begin_ = guard ? begin : 0;
    guard_end_ = guard ? end : 0;
}

}  // namespace cpt::cpu
