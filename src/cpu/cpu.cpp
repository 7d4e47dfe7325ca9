#include "cptdrv/cpu/cpu.h"

#include <x86emu.h>

#include <algorithm>
#include <stdexcept>

#include "cptdrv/cpu/direct_execution.h"
#include "cptdrv/cpu/instruction_check.h"
#include "cptdrv/cpu/memory_access.h"

namespace cpt::cpu {

namespace {

constexpr uint8_t kHaltOpcode = 0xF4;
constexpr uint32_t kFloatingBus = 0xFFFFFFFFu;  // no devices: every port reads all ones

unsigned access_bytes(unsigned size) { return size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1; }

}  // namespace

struct Cpu::Emulator {
    Emulator(Cpu* owner, uint8_t* memory) : emu(create()), cpu(owner), bytes(memory) {}

    static x86emu_t* create() {
        x86emu_t* e = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
        if (!e) throw std::runtime_error("cannot create the x86 emulator");
        return e;
    }

    x86emu_t* emu;
    Cpu* cpu;
    uint8_t* bytes;  // the 1 MiB of the simulated PC
    GuardWindow guard;
    // The instruction count and where this run ends: the CPU's own, out of
    // reach of every instruction (libx86emu's time-stamp counter is an MSR).
    uint64_t executed = 0;
    uint64_t limit = 0;
    bool trap_pending = false;  // the last instruction began with TF set

    // A repeated string instruction under way, perhaps in parts.
    struct Repeat {
        bool active = false;
        RepeatedString kind;
        uint32_t remainder = 0;  // repetitions held back from the count register
        uint32_t now = 0;        // repetitions of this part, charged in advance
        uint16_t cs = 0;
        uint32_t eip = 0;  // of the instruction
    } repeat;

    static Emulator& self(x86emu_t* emu) { return *static_cast<Emulator*>(emu->_private); }
    static Cpu& owner(x86emu_t* emu) { return *self(emu).cpu; }

    // Called for every byte of code and data: one switch on the access, the
    // fixed-width access inline, the guarded window out of the way.
    static unsigned memio(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
        Emulator& e = self(emu);
        if (type == (X86EMU_MEMIO_X | X86EMU_MEMIO_8)) [[likely]]  // most of them: code, byte by byte
            return e.fetch<1>(addr, val);
        switch (type) {
        case X86EMU_MEMIO_X | X86EMU_MEMIO_8:
        case X86EMU_MEMIO_X | X86EMU_MEMIO_8_NOPERM: return e.fetch<1>(addr, val);
        case X86EMU_MEMIO_X | X86EMU_MEMIO_16: return e.fetch<2>(addr, val);
        case X86EMU_MEMIO_X | X86EMU_MEMIO_32: return e.fetch<4>(addr, val);
        case X86EMU_MEMIO_R | X86EMU_MEMIO_8:
        case X86EMU_MEMIO_R | X86EMU_MEMIO_8_NOPERM: *val = load<1>(e.bytes, addr); return 0;
        case X86EMU_MEMIO_R | X86EMU_MEMIO_16: *val = load<2>(e.bytes, addr); return 0;
        case X86EMU_MEMIO_R | X86EMU_MEMIO_32: *val = load<4>(e.bytes, addr); return 0;
        case X86EMU_MEMIO_W | X86EMU_MEMIO_8:
        case X86EMU_MEMIO_W | X86EMU_MEMIO_8_NOPERM: store<1>(e.bytes, addr, *val); return 0;
        case X86EMU_MEMIO_W | X86EMU_MEMIO_16: store<2>(e.bytes, addr, *val); return 0;
        case X86EMU_MEMIO_W | X86EMU_MEMIO_32: store<4>(e.bytes, addr, *val); return 0;
        default: return e.port(addr, val, type);
        }
    }

    // Port input and output, to the devices if there are any: with none, a
    // floating bus reads all ones and output goes nowhere.
    [[gnu::noinline]] unsigned port(u32 addr, u32* val, unsigned type) {
        const unsigned n = access_bytes(type & 0xFF);
        PortHandler* const devices = cpu->port_handler_;
        if ((type & ~0xFFu) == X86EMU_MEMIO_I)
            *val = devices ? devices->in(uint16_t(addr), n) : kFloatingBus >> (32 - 8 * n);
        else if ((type & ~0xFFu) == X86EMU_MEMIO_O && devices) devices->out(uint16_t(addr), *val, n);
        return 0;
    }

    // The guard compares the address as it lands in memory: a 32-bit offset past
    // 1 MiB wraps onto the same bytes and must not slip past it.
    template <unsigned N>
    [[gnu::always_inline]] unsigned fetch(u32 addr, u32* val) {
        const u32 at = addr & platform::kAddressMask;
        if (guard.overlaps(at, N)) [[unlikely]]
            return guarded_fetch(at, addr, val, N);
        *val = load<N>(bytes, addr);
        return 0;
    }

    [[gnu::noinline]] unsigned guarded_fetch(u32 addr, u32 addressed, u32* val, unsigned n) {
        if (!cpu->fetch_allowed(addr, addressed, n)) {
            *val = kHaltOpcode;
            return 0;
        }
        *val = n == 1 ? load<1>(bytes, addr) : n == 2 ? load<2>(bytes, addr) : load<4>(bytes, addr);
        return 0;
    }

    static int intr(x86emu_t* emu, u8 num, unsigned type) {
        Cpu& cpu = owner(emu);
        if (!cpu.interrupt_handler_) return 0;
        const InterruptKind kind = (type & 0xFF) == INTR_TYPE_FAULT ? InterruptKind::Fault : InterruptKind::Software;
        return cpu.interrupt_handler_->interrupt(cpu, num, kind) ? 1 : 0;
    }

    static CpuView view(const x86emu_t* emu) {
        const x86emu_regs_t& x = emu->x86;
        CpuView v;
        v.gpr = {x.R_EAX, x.R_ECX, x.R_EDX, x.R_EBX, x.R_ESP, x.R_EBP, x.R_ESI, x.R_EDI};
        v.segment_base = {x.R_ES_BASE, x.R_CS_BASE, x.R_SS_BASE, x.R_DS_BASE, x.R_FS_BASE, x.R_GS_BASE};
        v.eip = x.R_EIP;
        v.flags = uint16_t(x.R_FLG);
        v.code32 = ACC_D(x.R_CS_ACC) != 0;
        return v;
    }

    static void set_count(x86emu_t* emu, bool address32, uint32_t count) {
        if (address32) emu->x86.R_ECX = count;
        else emu->x86.R_CX = uint16_t(count);
    }

    // Called before every instruction; nonzero ends the run there. The
    // commonest instructions run here directly, as many in a row as come; of
    // the rest, most need no look, and that test stays small enough to inline.
    static int before_instruction(x86emu_t* emu) {
        Emulator& e = self(emu);
        x86emu_regs_t& x = emu->x86;
        if (e.repeat.active || e.trap_pending) [[unlikely]]
            return e.settle_before_emulator();
        if (e.executed >= e.limit) return 1;
        // Copies of their own, which no store into the guest's memory can alias:
        // the compiler keeps them in registers (IP and the flags too, in d).
        DirectExecution d(*emu, e.bytes, e.guard);
        uint8_t* const bytes = e.bytes;
        const uint64_t limit = e.limit;
        uint64_t executed = e.executed;
        const bool direct = d.mode_allows_direct_run();
        for (;;) {
            const uint8_t op = bytes[(x.R_CS_BASE + d.ip()) & platform::kAddressMask];
            const unsigned ran = direct ? d.run(op, limit - executed) : 0;
            if (!ran) {
                d.commit();
                e.executed = executed;
                if (may_need_check(op)) return e.settle_before_emulator();
                return e.hand_to_emulator();
            }
            if ((executed += ran) >= limit) [[unlikely]] {
                d.commit();
                e.executed = executed;
                e.mark_instruction();
                return 1;
            }
        }
    }

    // libx86emu runs the instruction at CS:IP: it is counted now, and the
    // single step follows it if it begins with TF set.
    int hand_to_emulator() {
        x86emu_regs_t& x = emu->x86;
        mark_instruction();
        x.R_TSC = executed;  // what RDTSC reads
        ++executed;
        trap_pending = (x.R_FLG & kTrapFlag) != 0;
        return 0;
    }

    // CS:IP of the instruction about to run, for instruction_cs() and _ip(): libx86emu
    // set them before it called for the instructions run directly since.
    void mark_instruction() {
        x86emu_regs_t& x = emu->x86;
        x.saved_cs = x.R_CS;
        x.saved_eip = x.R_EIP;
    }

    // What libx86emu would get wrong, settled before it decodes the
    // instruction: the single step owed by the last one, a repetition's part
    // ended, and the instructions check_instruction looks at.
    [[gnu::noinline]] int settle_before_emulator() {
        if (repeat.active) finish_repeat();
        mark_instruction();
        if (trap_pending) {
            trap_pending = false;
            if (raise(kSingleStepVector, InterruptKind::Trap)) return 1;
        }
        for (;;) {
            mark_instruction();
            if (executed >= limit) return 1;
            const x86emu_regs_t& x = emu->x86;
            const uint32_t at = (x.R_CS_BASE + x.R_EIP) & platform::kAddressMask;
            const uint8_t op = bytes[at];
            if (!may_need_check(op)) return hand_to_emulator();
            if (op == detail::kTwoByteOpcode &&
                !reaches_model_specific_registers(bytes[(at + 1) & platform::kAddressMask]))
                return hand_to_emulator();
            const CpuView v = view(emu);
            const InstructionCheck c = check_instruction(v, std::span<const uint8_t>(bytes, platform::kAddressSpace));
            if (c.bound_within) {
                step_over(c.length);
                continue;
            }
            if (!c.faults()) {
                if (c.repeat.present) start_repeat(v, c.repeat);
                return hand_to_emulator();
            }
            const uint8_t vector = c.divide_error     ? kDivideErrorVector
                                   : c.bound_exceeded ? kBoundRangeVector
                                   : c.invalid_opcode ? kInvalidOpcodeVector
                                                      : kGeneralProtectionVector;
            if (raise(vector, InterruptKind::Fault)) return 1;
            ++executed;  // the interrupt sequence, whose handler's first instruction is looked at in turn
        }
    }

    // An interrupt the CPU raises itself: offered to the handler, else through
    // the interrupt table. True when the handler took it and the run ends.
    bool raise(uint8_t vector, InterruptKind kind) {
        if (cpu->interrupt_handler_ && cpu->interrupt_handler_->interrupt(*cpu, vector, kind)) {
            if (kind == InterruptKind::Fault) cpu->stop_requested_ = true;
            return kind == InterruptKind::Fault || (emu->x86.mode & _MODE_HALTED);
        }
        vector_through_table(vector);
        return false;
    }

    // An instruction that does nothing but end (a BOUND within its bounds), run here.
    void step_over(unsigned length) {
        x86emu_regs_t& x = emu->x86;
        const bool code32 = ACC_D(x.R_CS_ACC) != 0;
        x.R_EIP = code32 ? x.R_EIP + length : (x.R_EIP & 0xFFFF0000u) | ((x.R_EIP + length) & 0xFFFFu);
        mark_instruction();
        trap_pending = (x.R_FLG & kTrapFlag) != 0;
        ++executed;
        if (trap_pending) {
            trap_pending = false;
            raise(kSingleStepVector, InterruptKind::Trap);
        }
    }

    void start_repeat(const CpuView& v, const RepeatedString& kind) {
        const uint32_t count = repeat_count(v, kind);
        if (count <= 1) return;
        const uint64_t left = limit - executed;  // at least 1 before any instruction
        uint64_t limit = std::min<uint64_t>(left, kRepeatChunk);
        // In real mode a pointer past offset FFFFh faults: the repetition that reaches it is the last.
        if (kind.address32 && !(emu->x86.R_CR0 & kProtectedMode)) {
            const uint64_t within = repetitions_within_segment(v, kind);
            if (within < count && within < left) limit = within + 1;
        }
        const uint32_t now = uint32_t(std::min<uint64_t>(count, limit));
        set_count(emu, kind.address32, now);
        repeat = {true, kind, count - now, now, emu->x86.R_CS, emu->x86.R_EIP};
        executed += now - 1;  // hand_to_emulator counts the instruction itself
    }

    // After a part: what is left goes back into the count register, what was
    // charged and not done (a CMPS or SCAS ending on its condition) is given
    // back, and the instruction runs again while repetitions are held back.
    void finish_repeat() {
        repeat.active = false;
        x86emu_regs_t& x = emu->x86;
        const uint32_t left = repeat.kind.address32 ? x.R_ECX : x.R_CX;
        set_count(emu, repeat.kind.address32, left + repeat.remainder);
        executed -= std::min(left, repeat.now - 1);
        if (repeat.remainder && left == 0 && !ended_on_condition(repeat.kind, uint16_t(x.R_FLG)) &&
            x.R_CS == repeat.cs) {
            x.R_EIP = repeat.eip;
            x.saved_eip = repeat.eip;
        }
    }

    void vector_through_table(uint8_t vector) {
        x86emu_regs_t& x = emu->x86;
        auto push = [&](uint16_t w) {
            x.R_SP = uint16_t(x.R_SP - 2);
            store<2>(bytes, x.R_SS_BASE + x.R_SP, w);
        };
        push(uint16_t(x.R_FLG));
        push(x.R_CS);
        push(x.R_IP);
        x.R_FLG &= ~u32(kInterruptFlag | kTrapFlag);
        const u32 entry = u32(vector) * 4;
        x.R_EIP = load<2>(bytes, entry);
        x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, uint16_t(load<2>(bytes, entry + 2)));
    }
};

bool Cpu::fetch_allowed(uint32_t addr, uint32_t addressed, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t a = (addr + i) & platform::kAddressMask;
        if (a - emu_->guard.begin < emu_->guard.end - emu_->guard.begin && !guard_->may_execute(a)) {
            if (!fetch_refused_) {
                fetch_refused_ = true;
                refused_fetch_ = a;
                const x86emu_regs_t& x = emu_->emu->x86;
                refused_at_ = {uint16_t(addressed + i - x.R_CS_BASE), x.R_CS};
            }
            x86emu_stop(emu_->emu);
            return false;
        }
    }
    return true;
}

Cpu::Cpu(platform::Memory& memory) : memory_(memory), emu_(std::make_unique<Emulator>(this, memory_.all().data())) {
    emu_->emu->_private = emu_.get();
    x86emu_set_memio_handler(emu_->emu, &Emulator::memio);
    x86emu_set_intr_handler(emu_->emu, &Emulator::intr);
    x86emu_set_code_handler(emu_->emu, &Emulator::before_instruction);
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
    x.R_FLG = (r.flags & kProgramFlags) | kAlwaysOneFlag;
    // Loading a segment register is not cheap; a service seldom changes one.
    if (r.cs != x.R_CS || !loaded_) x86emu_set_seg_register(e, e->x86.R_CS_SEL, r.cs);
    if (r.ds != x.R_DS || !loaded_) x86emu_set_seg_register(e, e->x86.R_DS_SEL, r.ds);
    if (r.es != x.R_ES || !loaded_) x86emu_set_seg_register(e, e->x86.R_ES_SEL, r.es);
    if (r.ss != x.R_SS || !loaded_) x86emu_set_seg_register(e, e->x86.R_SS_SEL, r.ss);
    loaded_ = true;
}

uint16_t Cpu::instruction_cs() const { return emu_->emu->x86.saved_cs; }
uint16_t Cpu::instruction_ip() const { return uint16_t(emu_->emu->x86.saved_eip); }
bool Cpu::protected_mode() const { return (emu_->emu->x86.R_CR0 & kProtectedMode) != 0; }

RunResult Cpu::run(uint64_t max_instructions) {
    x86emu_t* e = emu_->emu;
    fetch_refused_ = false;
    stop_requested_ = false;
    e->x86.mode &= ~u32(_MODE_HALTED);
    const uint64_t start = emu_->executed;
    RunResult result;
    if (max_instructions == 0) {
        result.reason = StopReason::InstructionLimit;
        return result;
    }
    emu_->limit = start + std::min(max_instructions, UINT64_MAX - start);
    x86emu_run(e, 0);  // the limit is before_instruction's
    if (emu_->repeat.active) emu_->finish_repeat();
    result.instructions = emu_->executed - start;
    if (fetch_refused_) result.reason = StopReason::FetchRefused;
    else if (stop_requested_) result.reason = StopReason::Stopped;
    else if (e->x86.mode & _MODE_HALTED) result.reason = StopReason::Halted;
    else result.reason = StopReason::InstructionLimit;
    return result;
}

void Cpu::charge(uint64_t units) { emu_->executed += units; }

uint64_t Cpu::executed() const { return emu_->executed; }

void Cpu::stop() {
    stop_requested_ = true;
    x86emu_stop(emu_->emu);
}

void Cpu::set_fetch_guard(uint32_t begin, uint32_t end, FetchGuard* guard) {
    guard_ = guard;
    emu_->guard = guard ? GuardWindow{begin, end} : GuardWindow{};
}

}  // namespace cpt::cpu
