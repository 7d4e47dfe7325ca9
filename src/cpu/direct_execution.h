// The commonest instructions, run without libx86emu and the way libx86emu
// runs them: MOV between registers, memory and immediates, PUSH and POP of a
// register, JMP short and near, the conditional jumps, LOOP, CALL and RET
// near, CALL FAR m16:16, RETF, NOP; the flag-setting ADD, ADC, SUB, SBB, CMP,
// AND, OR, XOR, TEST, INC, DEC, NEG, NOT, shifts and rotates in their 8- and
// 16-bit forms (their flags from alu.h); and MOVS, CMPS, STOS, LODS and SCAS,
// with and without REP. libx86emu calls back for every code byte, builds the
// disassembly text of every instruction and checks every access; for these
// that is most of what they cost there. They run here only on plain real-mode
// 16-bit code and stack, outside the guarded window, and only when neither a
// code byte nor a memory operand nor a stack word nor a string element is at
// the end of its segment; anything else is left to libx86emu, which then finds
// the machine as if it had run them itself. Internal to src/cpu/: it reads and
// writes libx86emu's registers directly.
#pragma once

#include <x86emu.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "cptdrv/cpu/alu.h"
#include "cptdrv/cpu/instruction_check.h"
#include "cptdrv/cpu/memory_access.h"

namespace cpt::cpu {

inline constexpr uint32_t kProtectedMode = 0x1;  // CR0.PE

class DirectExecution {
public:
    DirectExecution(x86emu_t& emu, uint8_t* bytes, GuardWindow guard)
        : emu_(emu), x_(emu.x86), bytes_(bytes), guard_(guard), ip_(x_.R_EIP), flags_(x_.R_FLG) {
        find_code_window();
    }

    // IP and the flags are kept here while instructions run, where the compiler
    // can hold them in registers; commit() gives them back to libx86emu.
    u32 ip() const { return ip_; }
    void commit() {
        x_.R_EIP = ip_;
        x_.R_FLG = flags_;
    }

    // Whether instructions may run here: 16-bit real-mode code and stack, and no
    // single step under way (each instruction is then followed by its trap).
    // None of the instructions run here changes any of that.
    bool mode_allows_direct_run() const {
        return !ACC_D(x_.R_CS_ACC) && !ACC_D(x_.R_SS_ACC) && !(x_.R_CR0 & kProtectedMode) && !(x_.R_FLG & F_TF);
    }

    // Runs the instruction at CS:IP, whose first byte is `op`, if it is one of
    // these and nothing about it is at an edge. Returns how many instructions
    // that counts for (a repeated string instruction one a repetition, at most
    // `budget` of them, at least 1), or 0 if it was left to libx86emu.
    [[gnu::always_inline]] unsigned run(uint8_t op, uint64_t budget) {
        const Form form = kForms[op];
        if (form == Form::None || !code_within()) return 0;
        switch (form) {
        case Form::None: return 0;
        case Form::MovWordImmediate: return move_word_immediate(op);
        case Form::MovByteImmediate: return move_byte_immediate(op);
        case Form::Push: return push(op);
        case Form::Pop: return pop(op);
        case Form::MovRegisterMemory: return move(op);
        case Form::MovImmediateToOperand: return move_immediate(op);
        case Form::MovAccumulatorAddress: return move_accumulator(op);
        case Form::JumpShort: return jump_short();
        case Form::JumpIf: return jump_if(op);
        case Form::Loop: return loop();
        case Form::JumpNear: return jump_near();
        case Form::CallNear: return call_near();
        case Form::ReturnNear: return return_near(op);
        case Form::ReturnFar: return return_far(op);
        case Form::Nop: return step(1);
        case Form::Alu: return op & 1 ? alu<16>(op) : alu<8>(op);
        case Form::AluAccumulator: return op & 1 ? alu_accumulator<16>(op) : alu_accumulator<8>(op);
        case Form::Group1: return op & 1 ? group1<16>(op) : group1<8>(op);
        case Form::Test: return op & 1 ? test<16>() : test<8>();
        case Form::TestAccumulator: return op & 1 ? test_accumulator<16>() : test_accumulator<8>();
        case Form::IncDecRegister: return inc_dec_register(op);
        case Form::Group3: return op & 1 ? group3<16>() : group3<8>();
        case Form::Group4: return group4_5<8>();
        case Form::Group5: return group4_5<16>();
        case Form::ShiftGroup: return op & 1 ? shift_group<16>(op) : shift_group<8>(op);
        case Form::String: return string(op, 1, false, false, budget);
        case Form::RepeatPrefix: return repeated_string(op, budget);
        }
        return 0;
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
        Nop,                    // 90
        Alu,                    // 00-03, 08-0B, ... 38-3B: r/m and a register
        AluAccumulator,         // 04, 05, 0C, 0D, ... 3C, 3D: AL or AX and an immediate
        Group1,                 // 80-83: r/m and an immediate
        Test,                   // 84, 85
        TestAccumulator,        // A8, A9
        IncDecRegister,         // 40+r, 48+r
        Group3,                 // F6, F7: /0 /1 TEST, /2 NOT, /3 NEG
        Group4,                 // FE: /0 INC, /1 DEC
        Group5,                 // FF: /0 INC, /1 DEC, /3 CALL FAR m16:16
        ShiftGroup,             // C0, C1, D0-D3
        String,                 // A4-A7, AA-AF
        RepeatPrefix,           // F2, F3 before a string instruction
    };

    static constexpr uint8_t kRegisterBits = 0x07;
    static constexpr uint8_t kConditionBits = 0x0F;
    static constexpr uint8_t kRetNearNOpcode = 0xC2;
    static constexpr uint8_t kRetFarNOpcode = 0xCA;
    static constexpr uint8_t kRepePrefix = 0xF3;
    static constexpr unsigned kCallFarReg = 3;
    static constexpr unsigned kLongestInstruction = 6;  // 81h /r with a 16-bit displacement and immediate

    static constexpr std::array<Form, 256> kForms = [] {
        std::array<Form, 256> f{};
        for (unsigned r = 0; r <= kRegisterBits; ++r) {
            f[0xB8 + r] = Form::MovWordImmediate;
            f[0xB0 + r] = Form::MovByteImmediate;
            f[0x50 + r] = Form::Push;
            f[0x58 + r] = Form::Pop;
            f[0x40 + r] = f[0x48 + r] = Form::IncDecRegister;
        }
        for (unsigned base = 0x00; base <= 0x38; base += 8) {
            for (unsigned k = 0; k < 4; ++k) f[base + k] = Form::Alu;
            f[base + 4] = f[base + 5] = Form::AluAccumulator;
        }
        for (unsigned op = 0x80; op <= 0x83; ++op) f[op] = Form::Group1;
        f[0x84] = f[0x85] = Form::Test;
        f[0xA8] = f[0xA9] = Form::TestAccumulator;
        f[0xF6] = f[0xF7] = Form::Group3;
        f[0xFE] = Form::Group4;
        f[0xFF] = Form::Group5;
        f[0xC0] = f[0xC1] = Form::ShiftGroup;
        for (unsigned op = 0xD0; op <= 0xD3; ++op) f[op] = Form::ShiftGroup;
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
        for (unsigned op : {0xA4, 0xA5, 0xA6, 0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF}) f[op] = Form::String;
        f[0xF2] = f[kRepePrefix] = Form::RepeatPrefix;
        f[0x90] = Form::Nop;
        return f;
    }();

    // Opcode, ModR/M byte and displacement, by the ModR/M byte, in 16-bit addressing.
    static constexpr std::array<uint8_t, 256> kModrmLength = [] {
        std::array<uint8_t, 256> n{};
        for (unsigned m = 0; m < 256; ++m) {
            const unsigned mod = m >> 6;
            n[m] = uint8_t(2 + ((mod == 0 && (m & kRegisterBits) == 6) ? 2 : mod == 3 ? 0 : mod));
        }
        return n;
    }();

    // A ModR/M operand: a register, or a 16-bit address in its segment.
    struct Operand {
        bool memory = false;
        unsigned reg = 0;  // the r/m register when !memory
        const sel_t* segment = nullptr;
        u32 offset = 0;
        unsigned length = 0;  // of the whole instruction
        unsigned reg_field = 0;
        u32 at = 0;  // where the instruction starts in memory
    };

    // ---- the instructions ----

    unsigned move_word_immediate(uint8_t op) {
        const u32 at = at_;
        set_word(op & kRegisterBits, load<2>(bytes_, at + 1));
        return step(3);
    }
    unsigned move_byte_immediate(uint8_t op) {
        const u32 at = at_;
        set_byte(op & kRegisterBits, bytes_[at + 1]);
        return step(2);
    }
    unsigned push(uint8_t op) {
        const u32 sp = uint16_t(x_.R_SP - 2);
        if (!stack_within(sp, 2)) return 0;
        store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(gpr(op & kRegisterBits)));  // PUSH SP: SP before the push
        x_.R_SP = uint16_t(sp);
        return step(1);
    }
    unsigned pop(uint8_t op) {
        const u32 sp = x_.R_SP;
        if (!stack_within(sp, 2)) return 0;
        const u32 v = load<2>(bytes_, x_.R_SS_BASE + sp);
        x_.R_SP = uint16_t(sp + 2);
        set_word(op & kRegisterBits, v);  // POP SP: the word popped
        return step(1);
    }

    // 88: r/m8 = r8; 89: r/m16 = r16; 8A: r8 = r/m8; 8B: r16 = r/m16.
    [[gnu::always_inline]] unsigned move(uint8_t op) {
        Operand o;
        if (!operand(0, o, op & 1 ? 2 : 1)) return 0;
        const bool to_register = op & 2;
        if (op & 1) {
            if (to_register) set_word(o.reg_field, read<16>(o));
            else write<16>(o, word_of(o.reg_field));
        } else {
            if (to_register) set_byte(o.reg_field, read<8>(o));
            else write<8>(o, byte_of(o.reg_field));
        }
        return step(o.length);
    }

    // C6 /0: r/m8 = imm8; C7 /0: r/m16 = imm16.
    unsigned move_immediate(uint8_t op) {
        const unsigned n = op & 1 ? 2 : 1;
        Operand o;
        if (!operand(n, o, n) || o.reg_field != 0) return 0;
        if (n == 2) write<16>(o, load<2>(bytes_, o.at + o.length - 2));
        else write<8>(o, bytes_[o.at + o.length - 1]);
        return step(o.length);
    }

    // A0: AL = [moffs]; A1: AX = [moffs]; A2: [moffs] = AL; A3: [moffs] = AX.
    unsigned move_accumulator(uint8_t op) {
        const u32 at = at_;
        const bool word = op & 1, to_memory = op & 2;
        const unsigned n = word ? 2 : 1;
        const u32 offset = load<2>(bytes_, at + 1);
        const sel_t& ds = x_.seg[R_DS_INDEX];
        if (!data_within(ds, offset, n)) return 0;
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

    unsigned jump_short() {
        const u32 at = at_;
        return jump(2, int8_t(bytes_[at + 1]));
    }
    unsigned jump_if(uint8_t op) {
        const u32 at = at_;
        return condition(op & kConditionBits) ? jump(2, int8_t(bytes_[at + 1])) : step(2);
    }
    unsigned loop() {
        const u32 at = at_;
        return --x_.R_CX ? jump(2, int8_t(bytes_[at + 1])) : step(2);
    }
    unsigned jump_near() {
        const u32 at = at_;
        return jump(3, load<2>(bytes_, at + 1));
    }
    unsigned call_near() {
        const u32 sp = uint16_t(x_.R_SP - 2);
        const u32 at = at_;
        if (!stack_within(sp, 2)) return 0;
        const u32 displacement = load<2>(bytes_, at + 1);  // fetched before the push, which may land on it
        store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(ip_ + 3));
        x_.R_SP = uint16_t(sp);
        return jump(3, displacement);
    }
    unsigned return_near(uint8_t op) {
        const unsigned length = op == kRetNearNOpcode ? 3 : 1;
        const u32 sp = x_.R_SP;
        const u32 at = at_;
        if (!stack_within(sp, 2)) return 0;
        x_.R_SP = uint16_t(sp + 2 + (length == 3 ? load<2>(bytes_, at + 1) : 0));
        ip_ = load<2>(bytes_, x_.R_SS_BASE + sp);
        return 1;
    }
    unsigned return_far(uint8_t op) {
        const unsigned length = op == kRetFarNOpcode ? 3 : 1;
        const u32 sp = x_.R_SP;
        const u32 at = at_;
        if (!stack_within(sp, 4)) return 0;
        const u32 ip = load<2>(bytes_, x_.R_SS_BASE + sp), cs = load<2>(bytes_, x_.R_SS_BASE + sp + 2);
        x_.R_SP = uint16_t(sp + 4 + (length == 3 ? load<2>(bytes_, at + 1) : 0));
        x86emu_set_seg_register(&emu_, emu_.x86.R_CS_SEL, uint16_t(cs));
        ip_ = ip;
        return 1;
    }

    // CALL FAR m16:16 (FF /3) through any 16-bit address form.
    [[gnu::always_inline]] unsigned call_far(const Operand& o) {
        const u32 sp = uint16_t(x_.R_SP - 4);
        if (!o.memory || !data_within(*o.segment, o.offset, 4) || !stack_within(sp, 4)) return 0;
        const u32 ip = load<2>(bytes_, o.segment->base + o.offset),
                  cs = load<2>(bytes_, o.segment->base + o.offset + 2);
        store<2>(bytes_, x_.R_SS_BASE + sp + 2, x_.R_CS);
        store<2>(bytes_, x_.R_SS_BASE + sp, uint16_t(ip_ + o.length));
        x_.R_SP = uint16_t(sp);
        x86emu_set_seg_register(&emu_, emu_.x86.R_CS_SEL, uint16_t(cs));
        ip_ = ip;
        return 1;
    }

    // 00h-3Bh: op r/m, reg (bit 1 clear) or op reg, r/m (set); CMP stores nothing.
    template <unsigned W>
    [[gnu::always_inline]] unsigned alu(uint8_t op) {
        Operand o;
        if (!operand(0, o, W / 8)) return 0;
        const unsigned operation = op >> 3;
        const u32 reg = register_value<W>(o.reg_field);
        u32 flags = flags_;
        if (op & 2) {
            const u32 r = alu::operate<W>(operation, reg, read<W>(o), flags);
            if (operation != alu::kCmp) set_register<W>(o.reg_field, r);
        } else {
            const u32 r = alu::operate<W>(operation, read<W>(o), reg, flags);
            if (operation != alu::kCmp) write<W>(o, r);
        }
        flags_ = flags;
        return step(o.length);
    }

    // 04h-3Dh: op AL, imm8 or op AX, imm16.
    template <unsigned W>
    [[gnu::always_inline]] unsigned alu_accumulator(uint8_t op) {
        const u32 at = at_;
        u32 flags = flags_;
        const u32 r = alu::operate<W>(op >> 3, register_value<W>(0), load<W / 8>(bytes_, at + 1), flags);
        set_register<W>(0, r);  // CMP gives back what it was given
        flags_ = flags;
        return step(1 + W / 8);
    }

    // 80h, 82h: op r/m8, imm8; 81h: op r/m16, imm16; 83h: op r/m16, imm8 sign-extended.
    template <unsigned W>
    [[gnu::always_inline]] unsigned group1(uint8_t op) {
        const unsigned immediate = op == 0x81 ? 2 : 1;
        Operand o;
        if (!operand(immediate, o, W / 8)) return 0;
        const u32 at = o.at + o.length - immediate;
        const u32 s = op == 0x83 ? u32(int32_t(int8_t(bytes_[at]))) & 0xFFFF : load<W / 8>(bytes_, at);
        u32 flags = flags_;
        const u32 r = alu::operate<W>(o.reg_field, read<W>(o), s, flags);
        if (o.reg_field != alu::kCmp) write<W>(o, r);
        flags_ = flags;
        return step(o.length);
    }

    template <unsigned W>
    [[gnu::always_inline]] unsigned test() {
        Operand o;
        if (!operand(0, o, W / 8)) return 0;
        u32 flags = flags_;
        alu::test<W>(read<W>(o), register_value<W>(o.reg_field), flags);
        flags_ = flags;
        return step(o.length);
    }
    template <unsigned W>
    unsigned test_accumulator() {
        const u32 at = at_;
        u32 flags = flags_;
        alu::test<W>(register_value<W>(0), load<W / 8>(bytes_, at + 1), flags);
        flags_ = flags;
        return step(1 + W / 8);
    }

    // 40h+r INC r16, 48h+r DEC r16.
    unsigned inc_dec_register(uint8_t op) {
        const unsigned reg = op & kRegisterBits;
        u32 flags = flags_;
        set_word(reg, op < 0x48 ? alu::increment<16>(word_of(reg), flags) : alu::decrement<16>(word_of(reg), flags));
        flags_ = flags;
        return step(1);
    }

    // F6h, F7h: /0 and /1 TEST r/m, imm; /2 NOT; /3 NEG. The multiplications
    // and divisions are left to libx86emu (and the divide error's check).
    template <unsigned W>
    [[gnu::always_inline]] unsigned group3() {
        Operand o;
        if (!operand(0, o, W / 8) || o.reg_field > 3) return 0;
        if (o.reg_field < 2) {
            o.length += W / 8;
            u32 flags = flags_;
            alu::test<W>(read<W>(o), load<W / 8>(bytes_, o.at + o.length - W / 8), flags);
            flags_ = flags;
        } else if (o.reg_field == 2) {
            write<W>(o, ~read<W>(o) & alu::Width<W>::mask);
        } else {
            u32 flags = flags_;
            write<W>(o, alu::negate<W>(read<W>(o), flags));
            flags_ = flags;
        }
        return step(o.length);
    }

    // FEh: /0 INC r/m8, /1 DEC r/m8. FFh: /0 INC r/m16, /1 DEC r/m16, /3 CALL FAR.
    template <unsigned W>
    [[gnu::always_inline]] unsigned group4_5() {
        Operand o;
        if (!operand(0, o, W == 16 ? 4 : 1)) return 0;  // CALL FAR reads 4 bytes: checked in call_far
        if (W == 16 && o.reg_field == kCallFarReg) return call_far(o);
        if (o.reg_field > 1 || (o.memory && !data_within(*o.segment, o.offset, W / 8))) return 0;
        u32 flags = flags_;
        const u32 v = read<W>(o);
        write<W>(o, o.reg_field == 0 ? alu::increment<W>(v, flags) : alu::decrement<W>(v, flags));
        flags_ = flags;
        return step(o.length);
    }

    // C0h, C1h: by imm8; D0h, D1h: by 1; D2h, D3h: by CL.
    template <unsigned W>
    [[gnu::always_inline]] unsigned shift_group(uint8_t op) {
        const unsigned immediate = op < 0xD0 ? 1 : 0;
        Operand o;
        if (!operand(immediate, o, W / 8)) return 0;
        const unsigned count = immediate ? bytes_[o.at + o.length - 1] : (op & 2) ? x_.R_CL : 1;
        if (!alu::shift_runs_directly<W>(o.reg_field, count)) return 0;
        u32 flags = flags_;
        write<W>(o, alu::shift<W>(o.reg_field, read<W>(o), count, flags));
        flags_ = flags;
        return step(o.length);
    }

    // F2h or F3h, then a string instruction.
    [[gnu::always_inline]] unsigned repeated_string(uint8_t prefix, uint64_t budget) {
        const u32 at = at_;
        const uint8_t op = bytes_[at + 1];
        if (kForms[op] != Form::String) return 0;
        return string(op, 2, true, prefix == kRepePrefix, budget);
    }

    // MOVS, CMPS, STOS, LODS, SCAS (A4h-AFh, odd opcodes the word forms), from
    // DS:SI to ES:DI, `length` bytes with its prefix. Repeated, as many
    // repetitions as CX asks, the budget allows and the elements stay inside
    // their segments; the rest, if any, then resumes at the instruction.
    [[gnu::always_inline]] unsigned string(uint8_t op, unsigned length, bool repeated, bool repe, uint64_t budget) {
        const unsigned n = op & 1 ? 2 : 1;
        const bool uses_si = op <= 0xA7 || op == 0xAC || op == 0xAD, uses_di = op != 0xAC && op != 0xAD;
        const bool conditional = op == 0xA6 || op == 0xA7 || op == 0xAE || op == 0xAF;
        const uint32_t count = repeated ? x_.R_CX : 1;
        if (count == 0) return step(length);
        const bool down = flags_ & F_DF;
        uint64_t reps = std::min<uint64_t>(count, budget);
        if (uses_si) reps = std::min<uint64_t>(reps, elements_within(x_.seg[R_DS_INDEX], x_.R_SI, n, down));
        if (uses_di) reps = std::min<uint64_t>(reps, elements_within(x_.seg[R_ES_INDEX], x_.R_DI, n, down));
        if (reps == 0) return 0;
        bool ended = false;
        const bool stops = repeated && conditional;
        const unsigned done = n == 2 ? repeat<2>(op, unsigned(reps), stops, repe, down, ended)
                                     : repeat<1>(op, unsigned(reps), stops, repe, down, ended);
        if (!repeated) return step(length);
        x_.R_CX = uint16_t(count - done);
        if (x_.R_CX == 0 || ended) step(length);
        return done;
    }

    // Up to `reps` elements; returns how many were made, fewer when a CMPS or
    // SCAS that `stops` on its condition met it (`ended`).
    template <unsigned N>
    [[gnu::always_inline]] unsigned repeat(uint8_t op, unsigned reps, bool stops, bool repe, bool down, bool& ended) {
        constexpr unsigned W = 8 * N;
        const u32 ds = x_.seg[R_DS_INDEX].base, es = x_.seg[R_ES_INDEX].base;
        const u32 step_by = down ? u32(-int32_t(N)) : N;
        const bool uses_si = op <= 0xA7 || op == 0xAC || op == 0xAD, uses_di = op != 0xAC && op != 0xAD;
        u32 si = x_.R_SI, di = x_.R_DI;
        unsigned k = 0;
        while (k < reps) {
            ++k;
            switch (op & ~1u) {
            case 0xA4: store<N>(bytes_, es + di, load<N>(bytes_, ds + si)); break;  // MOVS
            case 0xAA: store<N>(bytes_, es + di, register_value<W>(0)); break;      // STOS
            case 0xAC: set_register<W>(0, load<N>(bytes_, ds + si)); break;         // LODS
            default: {                                                              // CMPS, SCAS
                const u32 d = op <= 0xA7 ? load<N>(bytes_, ds + si) : register_value<W>(0);
                u32 flags = flags_;
                alu::subtract<W>(d, load<N>(bytes_, es + di), 0, flags);
                flags_ = flags;
                break;
            }
            }
            if (uses_si) si = (si + step_by) & 0xFFFF;
            if (uses_di) di = (di + step_by) & 0xFFFF;
            if (stops && ((flags_ & F_ZF) != 0) != repe) {
                ended = true;
                break;
            }
        }
        x_.R_SI = uint16_t(si);
        x_.R_DI = uint16_t(di);
        return k;
    }

    // ---- operands, edges and registers ----

    // The operand of the instruction at CS:IP (its ModR/M byte second), whose
    // immediate of `immediate` bytes follows the address, and whose memory
    // operand, if any, is `bytes` wide; false at an edge.
    [[gnu::always_inline]] bool operand(unsigned immediate, Operand& o, unsigned bytes) const {
        const u32 at = at_;
        o.at = at;
        const uint8_t modrm = bytes_[at + 1];
        const unsigned mod = modrm >> 6, rm = modrm & kRegisterBits;
        const bool direct_address = mod == 0 && rm == 6;
        o.reg_field = (modrm >> 3) & kRegisterBits;
        o.length = kModrmLength[modrm] + immediate;
        if (mod == 3) {
            o.reg = rm;
            return true;
        }
        o.memory = true;
        if (direct_address) {
            o.offset = load<2>(bytes_, at + 2);
            o.segment = &x_.seg[R_DS_INDEX];
        } else {
            const int base = detail::kAddressBase[rm], index = detail::kAddressIndex[rm];
            u32 offset = 0;
            if (base >= 0) offset += gpr(unsigned(base));
            if (index >= 0) offset += gpr(unsigned(index));
            if (mod == 1) offset += u32(int32_t(int8_t(bytes_[at + 2])));
            if (mod == 2) offset += load<2>(bytes_, at + 2);
            o.offset = offset & 0xFFFF;
            o.segment = &x_.seg[base == kEbp ? R_SS_INDEX : R_DS_INDEX];
        }
        return bytes == 4 || data_within(*o.segment, o.offset, bytes);
    }

    template <unsigned W>
    [[gnu::always_inline]] u32 read(const Operand& o) const {
        if (o.memory) return load<W / 8>(bytes_, o.segment->base + o.offset);
        return register_value<W>(o.reg);
    }
    template <unsigned W>
    [[gnu::always_inline]] void write(const Operand& o, u32 v) {
        if (o.memory) store<W / 8>(bytes_, o.segment->base + o.offset, v);
        else set_register<W>(o.reg, v);
    }

    // Whether the longest instruction run here would, from CS:IP, lie within
    // the segment, IP past it not wrapping (libx86emu steps IP alone, within 16
    // bits), and outside the guarded window; at_ is where it starts in memory.
    // One test for every form: nearer an edge than that, libx86emu runs them all.
    // Where the whole code segment is clear of the window and of the top of
    // memory, the test is one comparison.
    [[gnu::always_inline]] bool code_within() {
        if (x_.R_CS_BASE != clear_base_) [[unlikely]]
            find_code_window();
        if (ip_ < clear_below_) [[likely]] {
            at_ = clear_base_ + ip_;
            return true;
        }
        // As a comparison of IP alone: an EIP whose upper half libx86emu left set must not wrap past it.
        if (ip_ >= platform::kSegmentBytes - kLongestInstruction) return false;
        at_ = (x_.R_CS_BASE + ip_) & platform::kAddressMask;
        return at_ + kLongestInstruction <= platform::kAddressSpace && !guard_.overlaps(at_, kLongestInstruction);
    }
    // The IPs from 0 up whose code lies below the top of memory and the guarded window.
    void find_code_window() {
        clear_base_ = x_.R_CS_BASE;
        u32 end = clear_base_ < platform::kAddressSpace
                      ? std::min(platform::kSegmentBytes, platform::kAddressSpace - clear_base_)
                      : 0;
        if (end && guard_.overlaps(clear_base_, end)) end = guard_.begin > clear_base_ ? guard_.begin - clear_base_ : 0;
        clear_below_ = end > kLongestInstruction ? end - kLongestInstruction : 0;
    }
    // Whether n bytes from SS:offset lie within the stack segment, SP stepping without a wrap.
    [[gnu::always_inline]] bool stack_within(u32 offset, unsigned n) const {
        return offset + n <= platform::kSegmentBytes && offset + n - 1 <= x_.R_SS_LIMIT;
    }
    [[gnu::always_inline]] static bool data_within(const sel_t& s, u32 offset, unsigned n) {
        return offset + n - 1 <= s.limit;
    }

    // How many n-byte string elements from `offset` on, stepping up or down,
    // lie within the segment without the 16-bit pointer wrapping.
    static uint64_t elements_within(const sel_t& s, u32 offset, unsigned n, bool down) {
        const u32 last = std::min<u32>(s.limit, platform::kSegmentBytes - 1);  // the last byte an element may take
        if (offset + n - 1 > last) return 0;
        return (down ? offset : last + 1 - n - offset) / n + 1;
    }

    // The conditional jumps' conditions, by the low four bits of 70h-7Fh.
    [[gnu::always_inline]] bool condition(unsigned cc) const {
        const u32 f = flags_;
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

    [[gnu::always_inline]] unsigned step(unsigned length) {
        ip_ += length;
        return 1;
    }
    // To the next instruction plus `displacement`, IP wrapping within 16 bits.
    [[gnu::always_inline]] unsigned jump(unsigned length, u32 displacement) {
        ip_ = uint16_t(ip_ + length + displacement);
        return 1;
    }

    // EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI, as the encoding numbers them.
    static constexpr std::array<size_t, 8> kGprOffsets{offsetof(x86emu_regs_t, R_EAX), offsetof(x86emu_regs_t, R_ECX),
                                                       offsetof(x86emu_regs_t, R_EDX), offsetof(x86emu_regs_t, R_EBX),
                                                       offsetof(x86emu_regs_t, R_ESP), offsetof(x86emu_regs_t, R_EBP),
                                                       offsetof(x86emu_regs_t, R_ESI), offsetof(x86emu_regs_t, R_EDI)};
    [[gnu::always_inline]] u32& gpr(unsigned reg) const {
        return *reinterpret_cast<u32*>(reinterpret_cast<char*>(&x_) + kGprOffsets[reg]);
    }
    [[gnu::always_inline]] u32 word_of(unsigned reg) const { return gpr(reg) & 0xFFFF; }
    [[gnu::always_inline]] u32 byte_of(unsigned reg) const { return (gpr(reg & 3) >> (reg < 4 ? 0 : 8)) & 0xFF; }
    [[gnu::always_inline]] void set_word(unsigned reg, u32 v) { gpr(reg) = (gpr(reg) & 0xFFFF0000u) | (v & 0xFFFF); }
    // AL, CL, DL, BL, AH, CH, DH, BH.
    [[gnu::always_inline]] void set_byte(unsigned reg, u32 v) {
        const unsigned shift = reg < 4 ? 0 : 8;
        u32& r = gpr(reg & 3);
        r = (r & ~(0xFFu << shift)) | ((v & 0xFF) << shift);
    }
    template <unsigned W>
    [[gnu::always_inline]] u32 register_value(unsigned reg) const {
        return W == 16 ? word_of(reg) : byte_of(reg);
    }
    template <unsigned W>
    [[gnu::always_inline]] void set_register(unsigned reg, u32 v) {
        W == 16 ? set_word(reg, v) : set_byte(reg, v);
    }

    x86emu_t& emu_;
    x86emu_regs_t& x_;
    uint8_t* bytes_;
    const GuardWindow guard_;
    u32 ip_;
    u32 flags_;
    u32 at_ = 0;          // where the instruction being run starts in memory
    u32 clear_base_ = 0;  // a code segment's base, and the IPs below which its code is clear of every edge
    u32 clear_below_ = 0;
};

}  // namespace cpt::cpu
