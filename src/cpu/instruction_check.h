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

namespace detail {
inline constexpr uint8_t kAamOpcode = 0xD4;
inline constexpr uint8_t kGroup3Byte = 0xF6;  // reg field 6: DIV, 7: IDIV
inline constexpr uint8_t kGroup3Word = 0xF7;

// The registers of a 16-bit address, by the r/m field: base and index, -1 for none.
inline constexpr std::array<int8_t, 8> kAddressBase{kEbx, kEbx, kEbp, kEbp, -1, -1, kEbp, kEbx};
inline constexpr std::array<int8_t, 8> kAddressIndex{kEsi, kEdi, kEsi, kEdi, kEsi, kEdi, -1, -1};

enum class ByteKind : uint8_t { Plain, Prefix, Segment, Division, Aam, String, ConditionalString };

inline constexpr std::array<ByteKind, 256> kKinds = [] {
    std::array<ByteKind, 256> k{};
    for (uint8_t b : {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65}) k[b] = ByteKind::Segment;
    for (uint8_t b : {0x66, 0x67, 0xF0, 0xF2, 0xF3}) k[b] = ByteKind::Prefix;
    k[kGroup3Byte] = k[kGroup3Word] = ByteKind::Division;
    k[kAamOpcode] = ByteKind::Aam;
    for (uint8_t b : {0x6C, 0x6D, 0x6E, 0x6F, 0xA4, 0xA5, 0xAA, 0xAB, 0xAC, 0xAD}) k[b] = ByteKind::String;
    for (uint8_t b : {0xA6, 0xA7, 0xAE, 0xAF}) k[b] = ByteKind::ConditionalString;
    return k;
}();

}  // namespace detail

// A first byte that may start an instruction checked here (a prefix, a
// division, AAM, a string instruction); any other needs no look.
inline bool may_need_check(uint8_t first_byte) { return detail::kKinds[first_byte] != detail::ByteKind::Plain; }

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
