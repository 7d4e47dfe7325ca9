// A look at the instruction about to run, before the emulator runs it: whether
// it is a division that raises the divide error, a BOUND and its outcome, an
// instruction this processor does not have, and how often a repeated string
// instruction repeats. The emulator divides with the host's own division,
// which traps on the one quotient that overflows it, has no BOUND, reaches its
// own instruction count through WRMSR, and runs a repeated string instruction
// as one step however long it is; all of these are settled here first.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cptdrv/cpu/cpu.h"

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

namespace detail {
inline constexpr uint8_t kAamOpcode = 0xD4;
inline constexpr uint8_t kBoundOpcode = 0x62;
inline constexpr uint8_t kTwoByteOpcode = 0x0F;
inline constexpr uint8_t kWrmsrByte = 0x30;  // after 0Fh
inline constexpr uint8_t kRdmsrByte = 0x32;
inline constexpr uint8_t kGroup3Byte = 0xF6;  // reg field 6: DIV, 7: IDIV
inline constexpr uint8_t kGroup3Word = 0xF7;

// The registers of a 16-bit address, by the r/m field: base and index, -1 for none.
inline constexpr std::array<int8_t, 8> kAddressBase{kEbx, kEbx, kEbp, kEbp, -1, -1, kEbp, kEbx};
inline constexpr std::array<int8_t, 8> kAddressIndex{kEsi, kEdi, kEsi, kEdi, kEsi, kEdi, -1, -1};

enum class ByteKind : uint8_t { Plain, Prefix, Segment, Division, Aam, Bound, TwoByte, String, ConditionalString };

inline constexpr std::array<ByteKind, 256> kKinds = [] {
    std::array<ByteKind, 256> k{};
    for (uint8_t b : {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65}) k[b] = ByteKind::Segment;
    for (uint8_t b : {0x66, 0x67, 0xF0, 0xF2, 0xF3}) k[b] = ByteKind::Prefix;
    k[kGroup3Byte] = k[kGroup3Word] = ByteKind::Division;
    k[kAamOpcode] = ByteKind::Aam;
    k[kBoundOpcode] = ByteKind::Bound;
    k[kTwoByteOpcode] = ByteKind::TwoByte;
    for (uint8_t b : {0x6C, 0x6D, 0x6E, 0x6F, 0xA4, 0xA5, 0xAA, 0xAB, 0xAC, 0xAD}) k[b] = ByteKind::String;
    for (uint8_t b : {0xA6, 0xA7, 0xAE, 0xAF}) k[b] = ByteKind::ConditionalString;
    return k;
}();

}  // namespace detail

// A first byte that may start an instruction checked here (a prefix, a
// division, AAM, BOUND, a two-byte opcode, a string instruction); any other needs no look.
inline bool may_need_check(uint8_t first_byte) { return detail::kKinds[first_byte] != detail::ByteKind::Plain; }

// Of the two-byte opcodes only the model-specific registers' are checked.
inline bool reaches_model_specific_registers(uint8_t second_byte) {
    return second_byte == detail::kWrmsrByte || second_byte == detail::kRdmsrByte;
}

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
    bool too_long = false;        // more prefixes than an instruction may carry
    bool invalid_opcode = false;  // WRMSR, RDMSR: no instruction of this processor
    bool bound_exceeded = false;  // BOUND with the index outside its bounds
    bool bound_within = false;    // BOUND with the index inside: it does nothing but end
    uint8_t length = 0;           // of a BOUND, prefixes included
    RepeatedString repeat;

    bool faults() const { return divide_error || too_long || invalid_opcode || bound_exceeded; }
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
