// The commonest instructions that set no flag, run without libx86emu and the
// way libx86emu runs them: MOV between registers, memory and immediates, PUSH
// and POP of a register, JMP short and near, the conditional jumps, LOOP, CALL
// and RET near, CALL FAR m16:16, RETF, LODSB and LODSW, NOP. libx86emu calls
// back for every code byte, builds the disassembly text of every instruction
// and checks every access; for these that is most of what they cost there.
// They run here only on plain real-mode 16-bit code and stack, outside the
// guarded window, and only when neither a code byte nor a memory operand nor a
// stack word is at the end of its segment; anything else is left to libx86emu,
// which then finds the machine as if it had run them itself. Internal to
// src/cpu/: it reads and writes libx86emu's registers directly.
#pragma once

#include <x86emu.h>

#include <array>
#include <cstdint>

#include "cpu/instruction_check.h"
#include "cpu/memory_access.h"

namespace cpt::cpu {

inline constexpr uint32_t kProtectedMode = 0x1;  // CR0.PE

class DirectExecution {
public:
    DirectExecution(x86emu_t& emu, uint8_t* bytes, const GuardWindow& guard)
        : emu_(emu), x_(emu.x86), bytes_(bytes), guard_(guard),
          gpr_{&x_.R_EAX, &x_.R_ECX, &x_.R_EDX, &x_.R_EBX, &x_.R_ESP, &x_.R_EBP, &x_.R_ESI, &x_.R_EDI} {}

    // Whether instructions may run here: 16-bit real-mode code and stack, and no
    // single step under way (each instruction is then followed by its trap).
    // None of the instructions run here changes any of that.
    bool mode_allows_direct_run() const {
        return !ACC_D(x_.R_CS_ACC) && !ACC_D(x_.R_SS_ACC) && !(x_.R_CR0 & kProtectedMode) && !(x_.R_FLG & F_TF);
    }

    // Runs the instruction at CS:IP, whose first byte is `op`, if it is one of
    // these and nothing about it is at an edge. True if it ran.
    [[gnu::always_inline]] bool run(uint8_t op) {
        const Form form = kForms[op];
        if (form == Form::None) return false;
        const unsigned reg = op & kRegisterBits;
        u32 at = 0;
        switch (form) {
        case Form::MovWordImmediate:
            if (!code_within(3, at)) return false;
            set_word(reg, load<2>(bytes_, at + 1));
            return step(3);
        case Form::MovByteImmediate:
            if (!code_within(2, at)) return false;
            set_byte(reg, bytes_[at + 1]);
            return step(2);
        case Form::Push: {
            const u32 sp = uint16_t(x_.R_SP - 2);
            if (!code_within(1, at) || !stack_within(sp, 2)) return false;
            store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(*gpr_[reg]));  // PUSH SP: SP before the push
            x_.R_SP = uint16_t(sp);
            return step(1);
        }
        case Form::Pop: {
            const u32 sp = x_.R_SP;
            if (!code_within(1, at) || !stack_within(sp, 2)) return false;
            const u32 v = load<2>(bytes_, x_.R_SS_BASE + sp);
            x_.R_SP = uint16_t(sp + 2);
            set_word(reg, v);  // POP SP: the word popped
            return step(1);
        }
        case Form::MovRegisterMemory: return move(op);
        case Form::MovImmediateToOperand: return move_immediate(op);
        case Form::MovAccumulatorAddress: return move_accumulator(op);
        case Form::JumpShort:
            if (!code_within(2, at)) return false;
            return jump(2, int8_t(bytes_[at + 1]));
        case Form::JumpIf:
            if (!code_within(2, at)) return false;
            return condition(op & kConditionBits) ? jump(2, int8_t(bytes_[at + 1])) : step(2);
        case Form::Loop:
            if (!code_within(2, at)) return false;
            return --x_.R_CX ? jump(2, int8_t(bytes_[at + 1])) : step(2);
        case Form::JumpNear:
            if (!code_within(3, at)) return false;
            return jump(3, load<2>(bytes_, at + 1));
        case Form::CallNear: {
            const u32 sp = uint16_t(x_.R_SP - 2);
            if (!code_within(3, at) || !stack_within(sp, 2)) return false;
            const u32 displacement = load<2>(bytes_, at + 1);  // fetched before the push, which may land on it
            store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(x_.R_EIP + 3));
            x_.R_SP = uint16_t(sp);
            return jump(3, displacement);
        }
        case Form::ReturnNear: {
            const unsigned length = op == kRetNearNOpcode ? 3 : 1;
            const u32 sp = x_.R_SP;
            if (!code_within(length, at) || !stack_within(sp, 2)) return false;
            x_.R_SP = uint16_t(sp + 2 + (length == 3 ? load<2>(bytes_, at + 1) : 0));
            x_.R_EIP = load<2>(bytes_, x_.R_SS_BASE + sp);
            return true;
        }
        case Form::ReturnFar: {
            const unsigned length = op == kRetFarNOpcode ? 3 : 1;
            const u32 sp = x_.R_SP;
            if (!code_within(length, at) || !stack_within(sp, 4)) return false;
            const u32 ip = load<2>(bytes_, x_.R_SS_BASE + sp), cs = load<2>(bytes_, x_.R_SS_BASE + sp + 2);
            x_.R_SP = uint16_t(sp + 4 + (length == 3 ? load<2>(bytes_, at + 1) : 0));
            x86emu_set_seg_register(&emu_, emu_.x86.R_CS_SEL, uint16_t(cs));
            x_.R_EIP = ip;
            return true;
        }
        case Form::Group5: return call_far();
        case Form::LoadString: {
            const unsigned n = op == kLodsbOpcode ? 1 : 2;
            const u32 si = x_.R_SI;
            const sel_t& ds = x_.seg[R_DS_INDEX];
            if (!code_within(1, at) || !data_within(ds, si, n)) return false;
            if (n == 1) set_byte(0, load<1>(bytes_, ds.base + si));
            else set_word(kEax, load<2>(bytes_, ds.base + si));
            x_.R_SI = uint16_t(x_.R_FLG & F_DF ? si - n : si + n);
            return step(1);
        }
        case Form::Nop:
            if (!code_within(1, at)) return false;
            return step(1);
        case Form::None: break;
        }
        return false;
    }

private:
    enum class Form : uint8_t {
        None,
        MovWordImmediate,       // B8+r
        MovByteImmediate,       // B0+r
        Push,                   // 50+r
        Pop,                    // 58+r
        MovRegisterMemory,      // 88-8B
        MovImmediateToOperand,  // C6 /0, C7 /0
        MovAccumulatorAddress,  // A0-A3
        JumpShort,              // EB
        JumpIf,                 // 70-7F
        Loop,                   // E2
        JumpNear,               // E9
        CallNear,               // E8
        ReturnNear,             // C3, C2
        ReturnFar,              // CB, CA
        Group5,                 // FF: /3 is CALL FAR m16:16
        LoadString,             // AC, AD
        Nop,                    // 90
    };

    static constexpr uint8_t kRegisterBits = 0x07;
    static constexpr uint8_t kConditionBits = 0x0F;
    static constexpr uint8_t kRetNearNOpcode = 0xC2;
    static constexpr uint8_t kRetFarNOpcode = 0xCA;
    static constexpr uint8_t kLodsbOpcode = 0xAC;
    static constexpr unsigned kCallFarReg = 3;

    static constexpr std::array<Form, 256> kForms = [] {
        std::array<Form, 256> f{};
        for (unsigned r = 0; r <= kRegisterBits; ++r) {
            f[0xB8 + r] = Form::MovWordImmediate;
            f[0xB0 + r] = Form::MovByteImmediate;
            f[0x50 + r] = Form::Push;
            f[0x58 + r] = Form::Pop;
        }
        for (unsigned op = 0x88; op <= 0x8B; ++op) f[op] = Form::MovRegisterMemory;
        f[0xC6] = f[0xC7] = Form::MovImmediateToOperand;
        for (unsigned op = 0xA0; op <= 0xA3; ++op) f[op] = Form::MovAccumulatorAddress;
        for (unsigned op = 0x70; op <= 0x7F; ++op) f[op] = Form::JumpIf;
        f[0xEB] = Form::JumpShort;
        f[0xE2] = Form::Loop;
        f[0xE9] = Form::JumpNear;
        f[0xE8] = Form::CallNear;
        f[0xC3] = f[kRetNearNOpcode] = Form::ReturnNear;
        f[0xCB] = f[kRetFarNOpcode] = Form::ReturnFar;
        f[0xFF] = Form::Group5;
        f[kLodsbOpcode] = f[0xAD] = Form::LoadString;
        f[0x90] = Form::Nop;
        return f;
    }();

    // A ModR/M operand: a register, or a 16-bit address in its segment.
    struct Operand {
        bool memory = false;
        unsigned reg = 0;  // the r/m register when !memory
        const sel_t* segment = nullptr;
        u32 offset = 0;
        unsigned length = 0;  // of the whole instruction
        unsigned reg_field = 0;
    };

    // The operand of the instruction at CS:IP (its ModR/M byte second), whose
    // immediate of `immediate` bytes follows the address; false at an edge.
    bool operand(unsigned immediate, Operand& o, u32& at) const {
        if (!code_within(2, at)) return false;
        const uint8_t modrm = bytes_[at + 1];
        const unsigned mod = modrm >> 6, rm = modrm & kRegisterBits;
        const bool direct_address = mod == 0 && rm == 6;
        o.reg_field = (modrm >> 3) & kRegisterBits;
        o.length = 2 + (direct_address ? 2 : mod == 3 ? 0 : mod) + immediate;
        if (!code_within(o.length, at)) return false;
        if (mod == 3) {
            o.reg = rm;
            return true;
        }
        o.memory = true;
        if (direct_address) {
            o.offset = load<2>(bytes_, at + 2);
            o.segment = &x_.seg[R_DS_INDEX];
            return true;
        }
        const int base = detail::kAddressBase[rm], index = detail::kAddressIndex[rm];
        u32 offset = 0;
        if (base >= 0) offset += *gpr_[size_t(base)];
        if (index >= 0) offset += *gpr_[size_t(index)];
        if (mod == 1) offset += u32(int32_t(int8_t(bytes_[at + 2])));
        if (mod == 2) offset += load<2>(bytes_, at + 2);
        o.offset = offset & 0xFFFF;
        o.segment = &x_.seg[base == kEbp ? R_SS_INDEX : R_DS_INDEX];
        return true;
    }

    // 88: r/m8 = r8; 89: r/m16 = r16; 8A: r8 = r/m8; 8B: r16 = r/m16.
    bool move(uint8_t op) {
        Operand o;
        u32 at = 0;
        if (!operand(0, o, at)) return false;
        const bool word = op & 1, to_register = op & 2;
        const unsigned n = word ? 2 : 1;
        if (o.memory && !data_within(*o.segment, o.offset, n)) return false;
        const u32 linear = o.memory ? o.segment->base + o.offset : 0;
        if (to_register) {
            const u32 v = o.memory ? (word ? load<2>(bytes_, linear) : load<1>(bytes_, linear))
                                   : (word ? word_of(o.reg) : byte_of(o.reg));
            word ? set_word(o.reg_field, v) : set_byte(o.reg_field, v);
        } else {
            const u32 v = word ? word_of(o.reg_field) : byte_of(o.reg_field);
            if (!o.memory) word ? set_word(o.reg, v) : set_byte(o.reg, v);
            else if (word) store<2>(bytes_, linear, v);
            else store<1>(bytes_, linear, v);
        }
        return step(o.length);
    }

    // C6 /0: r/m8 = imm8; C7 /0: r/m16 = imm16.
    bool move_immediate(uint8_t op) {
        const bool word = op & 1;
        const unsigned n = word ? 2 : 1;
        Operand o;
        u32 at = 0;
        if (!operand(n, o, at) || o.reg_field != 0) return false;
        if (o.memory && !data_within(*o.segment, o.offset, n)) return false;
        const u32 v = word ? load<2>(bytes_, at + o.length - 2) : bytes_[at + o.length - 1];
        if (!o.memory) word ? set_word(o.reg, v) : set_byte(o.reg, v);
        else if (word) store<2>(bytes_, o.segment->base + o.offset, v);
        else store<1>(bytes_, o.segment->base + o.offset, v);
        return step(o.length);
    }

    // A0: AL = [moffs]; A1: AX = [moffs]; A2: [moffs] = AL; A3: [moffs] = AX.
    bool move_accumulator(uint8_t op) {
        u32 at = 0;
        if (!code_within(3, at)) return false;
        const bool word = op & 1, to_memory = op & 2;
        const unsigned n = word ? 2 : 1;
        const u32 offset = load<2>(bytes_, at + 1);
        const sel_t& ds = x_.seg[R_DS_INDEX];
        if (!data_within(ds, offset, n)) return false;
        const u32 linear = ds.base + offset;
        if (to_memory) {
            if (word) store<2>(bytes_, linear, x_.R_AX);
            else store<1>(bytes_, linear, x_.R_AL);
        } else if (word) {
            set_word(kEax, load<2>(bytes_, linear));
        } else {
            set_byte(0, load<1>(bytes_, linear));
        }
        return step(3);
    }

    // CALL FAR m16:16 (FF /3) through any 16-bit address form.
    bool call_far() {
        Operand o;
        u32 at = 0;
        if (!operand(0, o, at) || !o.memory || o.reg_field != kCallFarReg) return false;
        const u32 sp = uint16_t(x_.R_SP - 4);
        if (!data_within(*o.segment, o.offset, 4) || !stack_within(sp, 4)) return false;
        const u32 ip = load<2>(bytes_, o.segment->base + o.offset), cs = load<2>(bytes_, o.segment->base + o.offset + 2);
        store<2>(bytes_, x_.R_SS_BASE + sp + 2, x_.R_CS);
        store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(x_.R_EIP + o.length));
        x_.R_SP = uint16_t(sp);
        x86emu_set_seg_register(&emu_, emu_.x86.R_CS_SEL, uint16_t(cs));
        x_.R_EIP = ip;
        return true;
    }

    // Whether the instruction's bytes at CS:IP lie within the segment, IP past
    // them not wrapping (libx86emu steps IP alone, within 16 bits), and outside
    // the guarded window; `at` is where they start in memory.
    bool code_within(unsigned length, u32& at) const {
        if (x_.R_EIP + length >= platform::kSegmentBytes) return false;
        at = (x_.R_CS_BASE + x_.R_EIP) & platform::kAddressMask;
        return at + length <= platform::kAddressSpace && !guard_.overlaps(at, length);
    }
    // Whether n bytes from SS:offset lie within the stack segment, SP stepping without a wrap.
    bool stack_within(u32 offset, unsigned n) const {
        return offset + n <= platform::kSegmentBytes && offset + n - 1 <= x_.R_SS_LIMIT;
    }
    static bool data_within(const sel_t& s, u32 offset, unsigned n) { return offset + n - 1 <= s.limit; }

    // The conditional jumps' conditions, by the low four bits of 70h-7Fh.
    bool condition(unsigned cc) const {
        const u32 f = x_.R_FLG;
        const bool sign_not_overflow = ((f & F_SF) != 0) != ((f & F_OF) != 0);
        bool c = false;
        switch (cc >> 1) {
        case 0: c = f & F_OF; break;
        case 1: c = f & F_CF; break;
        case 2: c = f & F_ZF; break;
        case 3: c = f & (F_CF | F_ZF); break;
        case 4: c = f & F_SF; break;
        case 5: c = f & F_PF; break;
        case 6: c = sign_not_overflow; break;
        default: c = (f & F_ZF) || sign_not_overflow; break;
        }
        return (cc & 1) ? !c : c;
    }

    bool step(unsigned length) {
        x_.R_EIP += length;
        return true;
    }
    // To the next instruction plus `displacement`, IP wrapping within 16 bits.
    bool jump(unsigned length, u32 displacement) {
        x_.R_EIP = uint16_t(x_.R_EIP + length + displacement);
        return true;
    }

    u32 word_of(unsigned reg) const { return *gpr_[reg] & 0xFFFF; }
    u32 byte_of(unsigned reg) const { return (*gpr_[reg & 3] >> (reg < 4 ? 0 : 8)) & 0xFF; }
    void set_word(unsigned reg, u32 v) { *gpr_[reg] = (*gpr_[reg] & 0xFFFF0000u) | (v & 0xFFFF); }
    // AL, CL, DL, BL, AH, CH, DH, BH.
    void set_byte(unsigned reg, u32 v) {
        const unsigned shift = reg < 4 ? 0 : 8;
        u32& r = *gpr_[reg & 3];
        r = (r & ~(0xFFu << shift)) | ((v & 0xFF) << shift);
    }

    x86emu_t& emu_;
    x86emu_regs_t& x_;
    uint8_t* bytes_;
    const GuardWindow& guard_;
    std::array<u32*, 8> gpr_;  // EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI, as the encoding numbers them
};

}  // namespace cpt::cpu
