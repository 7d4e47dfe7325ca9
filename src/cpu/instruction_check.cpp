#include "cptdrv/cpu/instruction_check.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace cpt::cpu {

namespace {

using detail::ByteKind;
using detail::kKinds;

constexpr uint8_t kOperandSizePrefix = 0x66;
constexpr uint8_t kAddressSizePrefix = 0x67;
constexpr uint8_t kRepnePrefix = 0xF2;
constexpr uint8_t kRepePrefix = 0xF3;
using detail::kAamOpcode;
using detail::kGroup3Byte;
using detail::kGroup3Word;
constexpr uint8_t kDivReg = 6;
constexpr uint8_t kIdivReg = 7;

SegmentIndex segment_of_prefix(uint8_t b) {
    switch (b) {
    case 0x26: return kEs;
    case 0x2E: return kCs;
    case 0x36: return kSs;
    case 0x64: return kFs;
    case 0x65: return kGs;
    default: return kDs;
    }
}

// Reads the instruction's bytes and its operand as the emulator will.
class Reader {
public:
    Reader(const CpuView& cpu, std::span<const uint8_t> memory)
        : cpu_(cpu), memory_(memory), mask_(uint32_t(memory.size() - 1)) {}

    // In 16-bit code the emulator steps IP, leaving the upper half of EIP as it was.
    uint8_t code(uint32_t i) const {
        const uint32_t ip = cpu_.code32 ? cpu_.eip + i : (cpu_.eip & 0xFFFF0000u) | ((cpu_.eip + i) & 0xFFFFu);
        return byte(cpu_.segment_base[kCs] + ip);
    }
    uint32_t code_word(uint32_t i, unsigned bytes) const {
        uint32_t v = 0;
        for (unsigned k = 0; k < bytes; ++k) v |= uint32_t(code(i + k)) << (8 * k);
        return v;
    }
    uint32_t data(uint32_t linear, unsigned bytes) const {
        uint32_t v = 0;
        for (unsigned k = 0; k < bytes; ++k) v |= uint32_t(byte(linear + k)) << (8 * k);
        return v;
    }

private:
    uint8_t byte(uint32_t linear) const { return memory_[linear & mask_]; }

    const CpuView& cpu_;
    std::span<const uint8_t> memory_;
    uint32_t mask_;
};

struct Prefixes {
    bool data32 = false, address32 = false, rep = false, repe = false;
    bool segment_given = false;
    SegmentIndex segment = kDs;
};

// Where a memory operand whose ModR/M byte is at code offset `at` lies, and
// the code offset just past its displacement.
struct Address {
    uint32_t linear = 0;
    uint32_t end = 0;
};

Address effective_address(const CpuView& cpu, const Reader& in, const Prefixes& p, uint32_t at) {
    const uint8_t modrm = in.code(at);
    const unsigned mod = modrm >> 6, rm = modrm & 7;
    uint32_t offset = 0, next = at + 1;
    bool stack_based = false;
    if (!p.address32) {
        uint32_t disp = 0;
        bool base = true;
        if (mod == 0 && rm == 6) {
            disp = in.code_word(next, 2);
            next += 2;
            base = false;
        } else if (mod == 1) {
            disp = uint32_t(int32_t(int8_t(in.code(next++))));
        } else if (mod == 2) {
            disp = in.code_word(next, 2);
            next += 2;
        }
        if (base && detail::kAddressBase[rm] >= 0) offset += cpu.gpr[size_t(detail::kAddressBase[rm])];
        if (detail::kAddressIndex[rm] >= 0) offset += cpu.gpr[size_t(detail::kAddressIndex[rm])];
        offset = (offset + disp) & 0xFFFF;
        stack_based = base && detail::kAddressBase[rm] == kEbp;
    } else {
        int base = int(rm);
        if (rm == 4) {  // SIB
            const uint8_t sib = in.code(next++);
            const unsigned index = (sib >> 3) & 7;
            base = sib & 7;
            if (index != kEsp) offset += cpu.gpr[index] << (sib >> 6);
            if (base == kEbp && mod == 0) {
                base = -1;
                offset += in.code_word(next, 4);
                next += 4;
            }
        } else if (mod == 0 && rm == 5) {
            base = -1;
            offset += in.code_word(next, 4);
            next += 4;
        }
        if (base >= 0) offset += cpu.gpr[size_t(base)];
        if (mod == 1) offset += uint32_t(int32_t(int8_t(in.code(next++))));
        if (mod == 2) {
            offset += in.code_word(next, 4);
            next += 4;
        }
        stack_based = base == kEbp || base == kEsp;
    }
    const SegmentIndex seg = p.segment_given ? p.segment : (stack_based ? kSs : kDs);
    return {cpu.segment_base[seg] + offset, next};
}

// The value of a DIV or IDIV operand whose ModR/M byte is at code offset `at`.
uint32_t operand(const CpuView& cpu, const Reader& in, const Prefixes& p, uint32_t at, unsigned bytes) {
    const uint8_t modrm = in.code(at);
    const unsigned rm = modrm & 7;
    if (modrm >> 6 == 3) {
        if (bytes == 1) return (rm < 4 ? cpu.gpr[rm] : cpu.gpr[rm - 4] >> 8) & 0xFF;
        return bytes == 2 ? cpu.gpr[rm] & 0xFFFF : cpu.gpr[rm];
    }
    return in.data(effective_address(cpu, in, p, at).linear, bytes);
}

// BOUND r, m: the signed index in r against the signed pair at m. A register
// operand is left to the emulator, which finds it an invalid opcode.
void check_bound(const CpuView& cpu, const Reader& in, const Prefixes& p, uint32_t at, InstructionCheck& out) {
    const uint8_t modrm = in.code(at);
    if (modrm >> 6 == 3) return;
    const unsigned bytes = p.data32 ? 4 : 2;
    const Address a = effective_address(cpu, in, p, at);
    auto value = [&](uint32_t v) { return bytes == 4 ? int64_t(int32_t(v)) : int64_t(int16_t(v)); };
    const int64_t index = value(cpu.gpr[(modrm >> 3) & 7]);
    const int64_t lower = value(in.data(a.linear, bytes)), upper = value(in.data(a.linear + bytes, bytes));
    out.bound_exceeded = index < lower || index > upper;
    out.bound_within = !out.bound_exceeded;
    out.length = uint8_t(a.end);
}

// Whether the processor raises the divide error: a zero divisor, or a quotient
// its destination cannot hold (a signed one within ±(2^(n-1) - 1), as the 8086 has it).
bool divide_faults(const CpuView& cpu, bool is_signed, unsigned bytes, uint32_t divisor) {
    if (divisor == 0) return true;
    const unsigned bits = 8 * bytes;
    const uint64_t low = cpu.gpr[kEax], high = cpu.gpr[kEdx];
    if (!is_signed) {
        unsigned __int128 dividend = bytes == 1   ? (low & 0xFFFF)
                                     : bytes == 2 ? ((high & 0xFFFF) << 16 | (low & 0xFFFF))
                                                  : (high << 32 | low);
        return dividend / divisor >> bits != 0;
    }
    __int128 dividend = 0, d = 0;
    if (bytes == 1) {
        dividend = int16_t(low);
        d = int8_t(divisor);
    } else if (bytes == 2) {
        dividend = int32_t(uint32_t((high & 0xFFFF) << 16 | (low & 0xFFFF)));
        d = int16_t(divisor);
    } else {
        dividend = int64_t(high << 32 | low);
        d = int32_t(divisor);
    }
    __int128 q = dividend / d;
    if (q < 0) q = -q;
    return q > (__int128(1) << (bits - 1)) - 1;
}

}  // namespace

uint64_t repetitions_within_segment(const CpuView& cpu, const RepeatedString& r) {
    constexpr uint64_t kSegmentEnd = 0x10000;
    constexpr uint16_t kDirectionFlag = 0x0400;
    const bool down = (cpu.flags & kDirectionFlag) != 0;
    uint64_t fits = UINT64_MAX;
    const std::array<std::pair<bool, Gpr>, 2> pointers{{{r.uses_si, kEsi}, {r.uses_di, kEdi}}};
    for (const auto& [used, reg] : pointers) {
        if (!used) continue;
        const uint64_t at = cpu.gpr[reg];
        uint64_t n = 0;
        if (at + r.element_bytes <= kSegmentEnd)
            n = (down ? at : kSegmentEnd - r.element_bytes - at) / r.element_bytes + 1;
        fits = std::min(fits, n);
    }
    return fits;
}

InstructionCheck check_instruction(const CpuView& cpu, std::span<const uint8_t> memory) {
    const Reader in(cpu, memory);
    InstructionCheck out;
    Prefixes p;
    p.data32 = p.address32 = cpu.code32;
    uint32_t at = 0;
    for (;; ++at) {
        if (at >= kMaxInstructionBytes) {
            out.too_long = true;
            return out;
        }
        const uint8_t b = in.code(at);
        const ByteKind kind = kKinds[b];
        if (kind == ByteKind::Segment) {
            p.segment_given = true;
            p.segment = segment_of_prefix(b);
        } else if (kind == ByteKind::Prefix) {
            if (b == kOperandSizePrefix) p.data32 = !p.data32;
            if (b == kAddressSizePrefix) p.address32 = !p.address32;
            if (b == kRepnePrefix || b == kRepePrefix) p.rep = true;
            if (b == kRepePrefix) p.repe = true;
        } else {
            break;
        }
    }
    const uint8_t op = in.code(at);
    switch (kKinds[op]) {
    case ByteKind::Aam: out.divide_error = in.code(at + 1) == 0; break;
    case ByteKind::Bound: check_bound(cpu, in, p, at + 1, out); break;
    case ByteKind::TwoByte: out.invalid_opcode = reaches_model_specific_registers(in.code(at + 1)); break;
    case ByteKind::Division: {
        const unsigned reg = (in.code(at + 1) >> 3) & 7;
        if (reg != kDivReg && reg != kIdivReg) break;
        const unsigned bytes = op == kGroup3Byte ? 1 : (p.data32 ? 4 : 2);
        out.divide_error = divide_faults(cpu, reg == kIdivReg, bytes, operand(cpu, in, p, at + 1, bytes));
        break;
    }
    case ByteKind::String:
    case ByteKind::ConditionalString: {
        if (!p.rep) break;
        // Odd opcodes move words (or doublewords); STOS, SCAS and INS use only EDI, LODS and OUTS only ESI.
        const bool si = op != 0xAA && op != 0xAB && op != 0xAE && op != 0xAF && op != 0x6C && op != 0x6D;
        const bool di = op != 0xAC && op != 0xAD && op != 0x6E && op != 0x6F;
        const uint8_t element = (op & 1) ? (p.data32 ? 4 : 2) : 1;
        out.repeat = {true, p.address32, kKinds[op] == ByteKind::ConditionalString, p.repe, si, di, element};
        break;
    }
    default: break;
    }
    return out;
}

}  // namespace cpt::cpu
