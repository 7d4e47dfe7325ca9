#include "cpu/cpu.h"

#include <x86emu.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "cpu/instruction_check.h"

namespace cpt::cpu {

namespace {

constexpr uint8_t kHaltOpcode = 0xF4;
constexpr uint32_t kFloatingBus = 0xFFFFFFFFu;  // no devices: every port reads all ones
constexpr uint32_t kProtectedMode = 0x1;        // CR0.PE

// Fixed-width little-endian accesses, like the 8086's; an access that runs
// past the top of memory wraps byte by byte, as every address does at 1 MiB.
template <unsigned N>
using Word = std::conditional_t<N == 1, uint8_t, std::conditional_t<N == 2, uint16_t, uint32_t>>;

template <unsigned N>
[[gnu::always_inline]] inline u32 load(const uint8_t* bytes, u32 addr) {
    if constexpr (N == 1) {
        return bytes[addr & platform::kAddressMask];
    } else {
        if (addr <= platform::kAddressSpace - N) [[likely]] {
            Word<N> v;
            std::memcpy(&v, bytes + addr, N);
            return v;
        }
        u32 v = 0;
        for (unsigned i = 0; i < N; ++i) v |= u32(bytes[(addr + i) & platform::kAddressMask]) << (8 * i);
        return v;
    }
}

template <unsigned N>
[[gnu::always_inline]] inline void store(uint8_t* bytes, u32 addr, u32 v) {
    if constexpr (N == 1) {
        bytes[addr & platform::kAddressMask] = uint8_t(v);
    } else {
        if (addr <= platform::kAddressSpace - N) [[likely]] {
            const Word<N> w = Word<N>(v);
            std::memcpy(bytes + addr, &w, N);
            return;
        }
        for (unsigned i = 0; i < N; ++i) bytes[(addr + i) & platform::kAddressMask] = uint8_t(v >> (8 * i));
    }
}

constexpr uint8_t kLoopOpcode = 0xE2;
constexpr uint8_t kShortJumpOpcode = 0xEB;
constexpr uint8_t kNopOpcode = 0x90;
constexpr uint8_t kGroup5Opcode = 0xFF;  // reg field 3: CALL FAR m16:16
constexpr unsigned kCallFarReg = 3;
constexpr uint8_t kRetfNOpcode = 0xCA;  // RETF imm16
constexpr uint8_t kRetfOpcode = 0xCB;
constexpr u32 kSegmentBytes = 0x10000;

// The first byte of each instruction of one register, numbered in its low three bits.
constexpr uint8_t kMovWordImmediate = 0xB8;
constexpr uint8_t kMovByteImmediate = 0xB0;
constexpr uint8_t kPushWord = 0x50;
constexpr uint8_t kPopWord = 0x58;
constexpr uint8_t kRegisterBits = 0x07;

// Length of each instruction the CPU runs itself, by its first byte; 0: not one of them.
constexpr std::array<uint8_t, 256> kDirectLength = [] {
    std::array<uint8_t, 256> n{};
    for (unsigned r = 0; r <= kRegisterBits; ++r) {
        n[kMovWordImmediate + r] = 3;
        n[kMovByteImmediate + r] = 2;
        n[kPushWord + r] = 1;
        n[kPopWord + r] = 1;
    }
    n[kLoopOpcode] = n[kShortJumpOpcode] = 2;
    n[kNopOpcode] = 1;
    n[kGroup5Opcode] = 2;  // at least; its address form tells the rest
    n[kRetfNOpcode] = 3;
    n[kRetfOpcode] = 1;
    return n;
}();

unsigned access_bytes(unsigned size) { return size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1; }

}  // namespace

struct Cpu::Emulator {
    x86emu_t* emu = nullptr;
    Cpu* cpu = nullptr;
    uint8_t* bytes = nullptr;  // the 1 MiB of the simulated PC
    uint32_t guard_begin = 0, guard_end = 0;
    std::array<u32*, 8> gpr{};  // EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI, as the encoding numbers them

    // A repeated string instruction under way, perhaps in parts.
    struct Repeat {
        bool active = false;
        RepeatedString kind;
        uint32_t remainder = 0;  // repetitions held back from the count register
        uint32_t now = 0;        // repetitions of this part, charged in advance
        uint16_t cs = 0;
        uint32_t eip = 0;        // of the instruction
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
        default:
            // No devices: a floating bus reads all ones; port output goes nowhere.
            if ((type & ~0xFFu) == X86EMU_MEMIO_I) *val = kFloatingBus >> (32 - 8 * access_bytes(type & 0xFF));
            return 0;
        }
    }

    // The guard compares the address as it lands in memory: a 32-bit offset past
    // 1 MiB wraps onto the same bytes and must not slip past it.
    template <unsigned N>
    [[gnu::always_inline]] unsigned fetch(u32 addr, u32* val) {
        const u32 at = addr & platform::kAddressMask;
        if (at + N > guard_begin && at < guard_end) [[unlikely]]
            return guarded_fetch(at, val, N);
        *val = load<N>(bytes, addr);
        return 0;
    }

    [[gnu::noinline]] unsigned guarded_fetch(u32 addr, u32* val, unsigned n) {
        if (!cpu->fetch_allowed(addr, n)) {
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

    // Called before every instruction; nonzero ends the run there. Most
    // instructions need no look, and the commonest of those that touch no
    // flag run here directly, as many in a row as come.
    static int check(x86emu_t* emu) {
        Emulator& e = self(emu);
        x86emu_regs_t& x = emu->x86;
        if (e.repeat.active) return e.look_closer();
        // None of the instructions run here changes the processor's mode or a segment's size.
        const bool plain = !ACC_D(x.R_CS_ACC) && !ACC_D(x.R_SS_ACC) && !(x.R_CR0 & kProtectedMode);
        for (;;) {
            const uint8_t op = e.bytes[(x.R_CS_BASE + x.R_EIP) & platform::kAddressMask];
            if (may_need_check(op)) [[unlikely]]
                return e.look_closer();
            if (!plain || !e.run_directly(op)) return 0;
            x.saved_cs = x.R_CS;  // the instruction the emulator goes on with
            x.saved_eip = x.R_EIP;
            if (++x.R_TSC >= emu->max_instr) [[unlikely]]
                return 1;
        }
    }

    // MOV r8/r16, imm; PUSH and POP r16; JMP short; LOOP; NOP; CALL FAR m16:16;
    // RETF [n]: run here, on plain real-mode 16-bit code and stack, when the
    // emulator would run them outside the guarded window, with IP and every
    // memory access within its segment. Anything else, or any of these near an edge, is left
    // to the emulator. True if the instruction ran.
    [[gnu::always_inline]] bool run_directly(uint8_t op) {
        x86emu_regs_t& x = emu->x86;
        const unsigned length = kDirectLength[op];
        if (length == 0) return false;
        u32 at = 0;
        if (!code_within(length, at)) return false;
        const unsigned reg = op & kRegisterBits;
        switch (op & ~kRegisterBits) {
        case kMovWordImmediate: set_word(reg, load<2>(bytes, at + 1)); break;
        case kMovByteImmediate: set_byte(reg, bytes[at + 1]); break;
        case kPushWord: {
            const u32 sp = uint16_t(x.R_SP - 2);
            if (!stack_within(sp, 2)) return false;
            store<2>(bytes, x.R_SS_BASE + sp, uint16_t(*gpr[reg]));
            x.R_SP = uint16_t(sp);
            break;
        }
        case kPopWord: {
            const u32 sp = x.R_SP;
            if (!stack_within(sp, 2)) return false;
            const u32 v = load<2>(bytes, x.R_SS_BASE + sp);
            x.R_SP = uint16_t(sp + 2);
            set_word(reg, v);
            break;
        }
        default:
            switch (op) {
            case kLoopOpcode: {
                const u32 next = x.R_EIP + length;
                x.R_EIP = --x.R_CX ? uint16_t(next + int8_t(bytes[at + 1])) : next;
                return true;
            }
            case kShortJumpOpcode: x.R_EIP = uint16_t(x.R_EIP + length + int8_t(bytes[at + 1])); return true;
            case kGroup5Opcode: return call_far(at);
            case kRetfNOpcode:
            case kRetfOpcode: {
                const u32 sp = x.R_SP;
                if (!stack_within(sp, 4)) return false;
                const u32 ip = load<2>(bytes, x.R_SS_BASE + sp), cs = load<2>(bytes, x.R_SS_BASE + sp + 2);
                x.R_SP = uint16_t(sp + 4 + (op == kRetfNOpcode ? load<2>(bytes, at + 1) : 0));
                x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, uint16_t(cs));
                x.R_EIP = ip;
                return true;
            }
            default: break;  // NOP
            }
        }
        x.R_EIP += length;
        return true;
    }

    // Whether the instruction's bytes at CS:IP lie within the segment, IP past
    // them not wrapping (the emulator steps IP alone, within 16 bits), and
    // outside the guarded window; `at` is where they start in memory.
    bool code_within(unsigned length, u32& at) const {
        const x86emu_regs_t& x = emu->x86;
        if (x.R_EIP + length >= kSegmentBytes) return false;
        at = (x.R_CS_BASE + x.R_EIP) & platform::kAddressMask;
        return at + length <= platform::kAddressSpace && (at + length <= guard_begin || at >= guard_end);
    }

    // Whether `bytes` from SS:offset lie within the stack segment, SP stepping without a wrap.
    bool stack_within(u32 offset, unsigned bytes) const {
        return offset + bytes <= kSegmentBytes && offset + bytes - 1 <= emu->x86.R_SS_LIMIT;
    }

    // CALL FAR m16:16 (FF /3) with any 16-bit address form.
    bool call_far(u32 at) {
        x86emu_regs_t& x = emu->x86;
        const uint8_t modrm = bytes[at + 1];
        const unsigned mod = modrm >> 6, rm = modrm & 7;
        if (mod == 3 || ((modrm >> 3) & 7) != kCallFarReg) return false;
        const bool direct_address = mod == 0 && rm == 6;
        const unsigned length = 2 + (direct_address ? 2 : mod);
        if (!code_within(length, at)) return false;
        u32 offset = 0;
        if (direct_address) {
            offset = load<2>(bytes, at + 2);
        } else {
            if (detail::kAddressBase[rm] >= 0) offset += *gpr[size_t(detail::kAddressBase[rm])];
            if (detail::kAddressIndex[rm] >= 0) offset += *gpr[size_t(detail::kAddressIndex[rm])];
            if (mod == 1) offset += u32(int32_t(int8_t(bytes[at + 2])));
            if (mod == 2) offset += load<2>(bytes, at + 2);
            offset &= 0xFFFF;
        }
        const sel_t& data = x.seg[!direct_address && detail::kAddressBase[rm] == kEbp ? R_SS_INDEX : R_DS_INDEX];
        const u32 sp = uint16_t(x.R_SP - 4);
        if (offset + 3 > data.limit || !stack_within(sp, 4)) return false;
        const u32 ip = load<2>(bytes, data.base + offset), cs = load<2>(bytes, data.base + offset + 2);
        store<2>(bytes, x.R_SS_BASE + sp + 2, x.R_CS);
        store<2>(bytes, x.R_SS_BASE + sp, uint16_t(x.R_EIP + length));
        x.R_SP = uint16_t(sp);
        x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, uint16_t(cs));
        x.R_EIP = ip;
        return true;
    }

    void set_word(unsigned reg, u32 v) { *gpr[reg] = (*gpr[reg] & 0xFFFF0000u) | (v & 0xFFFF); }
    void set_byte(unsigned reg, u32 v) {
        const unsigned shift = reg < 4 ? 0 : 8;
        u32& r = *gpr[reg & 3];
        r = (r & ~(0xFFu << shift)) | ((v & 0xFF) << shift);
    }

    [[gnu::noinline]] int look_closer() {
        if (repeat.active) finish_repeat();
        for (;;) {
            const x86emu_regs_t& x = emu->x86;
            if (!may_need_check(bytes[(x.R_CS_BASE + x.R_EIP) & platform::kAddressMask])) return 0;
            const CpuView v = view(emu);
            const InstructionCheck c = check_instruction(v, std::span<const uint8_t>(bytes, platform::kAddressSpace));
            if (!c.too_long && !c.divide_error) {
                if (c.repeat.present) start_repeat(v, c.repeat);
                return 0;
            }
            const uint8_t vector = c.divide_error ? kDivideErrorVector : kGeneralProtectionVector;
            if (cpu->interrupt_handler_ && cpu->interrupt_handler_->interrupt(*cpu, vector, InterruptKind::Fault)) {
                cpu->stop_requested_ = true;
                return 1;
            }
            // Declined: through the interrupt table, and the handler's first instruction is looked at in turn.
            vector_through_table(vector);
            if (++emu->x86.R_TSC >= emu->max_instr) return 1;
        }
    }

    void start_repeat(const CpuView& v, const RepeatedString& kind) {
        const uint32_t count = repeat_count(v, kind);
        if (count <= 1) return;
        const uint64_t left = emu->max_instr - emu->x86.R_TSC;  // at least 1 before any instruction
        uint64_t limit = std::min<uint64_t>(left, kRepeatChunk);
        // In real mode a pointer past offset FFFFh faults: the repetition that reaches it is the last.
        if (kind.address32 && !(emu->x86.R_CR0 & kProtectedMode)) {
            const uint64_t within = repetitions_within_segment(v, kind);
            if (within < count && within < left) limit = within + 1;
        }
        const uint32_t now = uint32_t(std::min<uint64_t>(count, limit));
        set_count(emu, kind.address32, now);
        repeat = {true, kind, count - now, now, emu->x86.R_CS, emu->x86.R_EIP};
        emu->x86.R_TSC += now - 1;  // the emulator counts the instruction itself
    }

    // After a part: what is left goes back into the count register, what was
    // charged and not done (a CMPS or SCAS ending on its condition) is given
    // back, and the instruction runs again while repetitions are held back.
    void finish_repeat() {
        repeat.active = false;
        x86emu_regs_t& x = emu->x86;
        const uint32_t left = repeat.kind.address32 ? x.R_ECX : x.R_CX;
        set_count(emu, repeat.kind.address32, left + repeat.remainder);
        x.R_TSC -= std::min(left, repeat.now - 1);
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

bool Cpu::fetch_allowed(uint32_t addr, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t a = (addr + i) & platform::kAddressMask;
        if (a - emu_->guard_begin < emu_->guard_end - emu_->guard_begin && !guard_->may_execute(a)) {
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
    emu_->cpu = this;
    x86emu_regs_t& x = emu_->emu->x86;
    emu_->gpr = {&x.R_EAX, &x.R_ECX, &x.R_EDX, &x.R_EBX, &x.R_ESP, &x.R_EBP, &x.R_ESI, &x.R_EDI};
    emu_->emu->_private = emu_.get();
    x86emu_set_memio_handler(emu_->emu, &Emulator::memio);
    x86emu_set_intr_handler(emu_->emu, &Emulator::intr);
    x86emu_set_code_handler(emu_->emu, &Emulator::check);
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
    if (emu_->repeat.active) emu_->finish_repeat();
    result.instructions = e->x86.R_TSC - start;
    if (fetch_refused_) result.reason = StopReason::FetchRefused;
    else if (stop_requested_) result.reason = StopReason::Stopped;
    else if (e->x86.mode & _MODE_HALTED) result.reason = StopReason::Halted;
    else result.reason = StopReason::InstructionLimit;
    return result;
}

void Cpu::charge(uint64_t units) { emu_->emu->x86.R_TSC += units; }

void Cpu::stop() {
    stop_requested_ = true;
    x86emu_stop(emu_->emu);
}

void Cpu::set_fetch_guard(uint32_t begin, uint32_t end, FetchGuard* guard) {
    guard_ = guard;
    emu_->guard_begin = guard ? begin : 0;
    emu_->guard_end = guard ? end : 0;
}

}  // namespace cpt::cpu
