// A look at the instruction about to run, before the emulator runs it: whether
// it is a division that raises the divide error, and how often a repeated
// string instruction repeats. The emulator divides with the host's own
// division, which traps on the one quotient that overflows it, and runs a
// repeated string instruction as one step however long it is; both are
// settled here first.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace cpt::cpu {

// Indices into CpuView::gpr, in the order of the instruction encoding.
enum Gpr : uint8_t { kEax, kEcx, kEdx, kEbx, kEsp, kEbp, kEsi, kEdi };
// Indices into CpuView::segment_base, in the order of the instruction encoding.
enum SegmentIndex : uint8_t { kEs, kCs, kSs, kDs, kFs, kGs };

struct CpuView {
    std::array<uint32_t, 8> gpr{};
    std::array<uint32_t, 6> segment_base{};
    uint32_t eip = 0;
    uint16_t flags = 0;
    bool code32 = false;  // the code segment's default operand and address size
};

// The longest instruction the processor accepts; a longer run of prefixes
// would keep the emulator in one step forever.
inline constexpr unsigned kMaxInstructionBytes = 15;

// A first byte that may start an instruction checked here (a prefix, a
// division, AAM, a string instruction); any other needs no look.
bool may_need_check(uint8_t first_byte);

struct RepeatedString {
    bool present = false;      // a REP/REPE/REPNE prefix on a string instruction
    bool address32 = false;    // the count is ECX, not CX; the pointers ESI and EDI
    bool conditional = false;  // CMPS or SCAS, which also end on the zero flag
    bool repe = false;         // F3 (while equal) rather than F2
    bool uses_si = false, uses_di = false;
    uint8_t element_bytes = 1;
};

struct InstructionCheck {
    bool divide_error = false;
    bool too_long = false;  // more prefixes than an instruction may carry
    RepeatedString repeat;
};

// memory: the whole address space, which wraps at its size (a power of two).
InstructionCheck check_instruction(const CpuView& cpu, std::span<const uint8_t> memory);

// The count a repeated string instruction starts from.
inline uint32_t repeat_count(const CpuView& cpu, const RepeatedString& r) {
    return r.address32 ? cpu.gpr[kEcx] : (cpu.gpr[kEcx] & 0xFFFF);
}

// How many repetitions of a 32-bit-address string instruction keep its
// pointers within a real-mode segment; the next one raises the general
// protection fault.
uint64_t repetitions_within_segment(const CpuView& cpu, const RepeatedString& r);

// Whether a repeated CMPS or SCAS stopped on its condition with these flags.
inline bool ended_on_condition(const RepeatedString& r, uint16_t flags) {
    constexpr uint16_t kZeroFlag = 0x0040;
    return r.conditional && (r.repe ? (flags & kZeroFlag) == 0 : (flags & kZeroFlag) != 0);
}

}  // namespace cpt::cpu
