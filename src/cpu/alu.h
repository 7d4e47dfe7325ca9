// The arithmetic, logic, shifts and rotates of the instructions run directly,
// on 8- and 16-bit operands, with the flags exactly as libx86emu leaves them,
// the ones the processor leaves undefined included: the direct and the
// emulated run must not be told apart. Where libx86emu differs from a textbook
// (a shift by 0 clears OF, SAR keeps it, RCL by more than 1 clears it, TEST
// keeps AF) the comment says so. Internal to src/cpu/.
#pragma once

#include <cstdint>

namespace cpt::cpu::alu {

inline constexpr uint32_t kCarry = 0x0001, kParity = 0x0004, kAdjust = 0x0010, kZero = 0x0040, kSign = 0x0080,
                          kOverflow = 0x0800;
inline constexpr uint32_t kResultFlags = kCarry | kParity | kAdjust | kZero | kSign | kOverflow;

// The eight operations of the 00h-3Fh opcodes and of group 1 (80h-83h), by the reg field.
enum Operation : unsigned { kAdd, kOr, kAdc, kSbb, kAnd, kSub, kXor, kCmp };
// The eight of the shift group (C0h, C1h, D0h-D3h), by the reg field; 6 is SHL again.
enum Shift : unsigned { kRol, kRor, kRcl, kRcr, kShl, kShr, kSal, kSar };

template <unsigned W>
struct Width {
    static constexpr uint32_t mask = (uint32_t(1) << W) - 1;
    static constexpr uint32_t sign = uint32_t(1) << (W - 1);
    [[gnu::always_inline]] static uint32_t top(uint32_t v) { return (v >> (W - 1)) & 1; }
};

// PF (even parity of the low byte), ZF and SF of a result.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t zero_sign_parity(uint32_t r) {
    r &= Width<W>::mask;
    return (r == 0 ? kZero : 0) | (r & Width<W>::sign ? kSign : 0) | (__builtin_parity(r & 0xFF) ? 0 : kParity);
}

// d + s + carry_in; CF the carry out of the top bit, AF out of bit 3, OF the signed overflow.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t add(uint32_t d, uint32_t s, uint32_t carry_in, uint32_t& flags,
                                           uint32_t kept = 0) {
    const uint32_t r = d + s + carry_in;
    const uint32_t f = zero_sign_parity<W>(r) | ((r >> W) & 1 ? kCarry : 0) |
                       ((d ^ r) & (s ^ r) & Width<W>::sign ? kOverflow : 0) | ((d ^ s ^ r) & 0x10 ? kAdjust : 0);
    flags = (flags & ~(kResultFlags & ~kept)) | (f & ~kept);
    return r & Width<W>::mask;
}

// d - s - borrow_in; CF the borrow out of the top bit, AF out of bit 3, OF the signed overflow.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t subtract(uint32_t d, uint32_t s, uint32_t borrow_in, uint32_t& flags,
                                                uint32_t kept = 0) {
    const uint32_t r = d - s - borrow_in;
    const uint32_t f = zero_sign_parity<W>(r) | ((r >> W) & 1 ? kCarry : 0) |
                       ((d ^ s) & (d ^ r) & Width<W>::sign ? kOverflow : 0) | ((d ^ s ^ r) & 0x10 ? kAdjust : 0);
    flags = (flags & ~(kResultFlags & ~kept)) | (f & ~kept);
    return r & Width<W>::mask;
}

// OR, AND, XOR: CF, OF and AF cleared.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t logic(uint32_t r, uint32_t& flags) {
    flags = (flags & ~kResultFlags) | zero_sign_parity<W>(r);
    return r & Width<W>::mask;
}

// TEST: CF and OF cleared; libx86emu leaves AF as it was.
template <unsigned W>
[[gnu::always_inline]] inline void test(uint32_t d, uint32_t s, uint32_t& flags) {
    flags = (flags & ~(kResultFlags & ~kAdjust)) | zero_sign_parity<W>(d & s);
}

// One of the eight operations; CMP leaves d as it was (its caller stores nothing).
template <unsigned W>
[[gnu::always_inline]] inline uint32_t operate(unsigned operation, uint32_t d, uint32_t s, uint32_t& flags) {
    const uint32_t carry = flags & kCarry;
    switch (operation) {
    case kAdd: return add<W>(d, s, 0, flags);
    case kOr: return logic<W>(d | s, flags);
    case kAdc: return add<W>(d, s, carry, flags);
    case kSbb: return subtract<W>(d, s, carry, flags);
    case kAnd: return logic<W>(d & s, flags);
    case kSub: return subtract<W>(d, s, 0, flags);
    case kXor: return logic<W>(d ^ s, flags);
    default: subtract<W>(d, s, 0, flags); return d;
    }
}

// INC and DEC leave CF as it was.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t increment(uint32_t d, uint32_t& flags) {
    return add<W>(d, 1, 0, flags, kCarry);
}
template <unsigned W>
[[gnu::always_inline]] inline uint32_t decrement(uint32_t d, uint32_t& flags) {
    return subtract<W>(d, 1, 0, flags, kCarry);
}
// NEG is 0 - s: CF set unless s is 0.
template <unsigned W>
[[gnu::always_inline]] inline uint32_t negate(uint32_t s, uint32_t& flags) {
    return subtract<W>(0, s, 0, flags);
}

[[gnu::always_inline]] inline void set(uint32_t& flags, uint32_t flag, bool on) {
    flags = on ? flags | flag : flags & ~flag;
}

// Whether a shift by this count runs directly: libx86emu's SHL and SHR by the
// operand's width or more take another path, left to it.
template <unsigned W>
[[gnu::always_inline]] inline bool shift_runs_directly(unsigned operation, unsigned count) {
    return count < W || (operation != kShl && operation != kShr && operation != kSal);
}

// A shift or rotate of d by count (the whole count byte: libx86emu masks none).
template <unsigned W>
[[gnu::always_inline]] inline uint32_t shift(unsigned operation, uint32_t d, unsigned count, uint32_t& flags) {
    using Wd = Width<W>;
    switch (operation) {
    case kRol: {
        if (count == 0) return d;
        const unsigned n = count % W;
        const uint32_t r = n ? ((d << n) | (d >> (W - n))) & Wd::mask : d;
        if (count == 1) set(flags, kOverflow, ((r & 1) ^ Wd::top(r)) != 0);
        set(flags, kCarry, (r & 1) != 0);
        return r;
    }
    case kRor: {
        if (count == 0) return d;
        const unsigned n = count % W;
        const uint32_t r = n ? ((d >> n) | (d << (W - n))) & Wd::mask : d;
        if (count == 1) set(flags, kOverflow, (Wd::top(r) ^ ((r >> (W - 2)) & 1)) != 0);
        set(flags, kCarry, Wd::top(r) != 0);
        return r;
    }
    case kRcl:
    case kRcr: {
        // Through CF: a rotate of W + 1 bits, CF on top.
        const unsigned n = count % (W + 1);
        if (n == 0) return d;
        constexpr uint32_t kWide = (uint32_t(1) << (W + 1)) - 1;
        const uint32_t carry = flags & kCarry;
        const uint32_t v = (carry << W) | d;
        const uint32_t rv =
            operation == kRcl ? ((v << n) | (v >> (W + 1 - n))) & kWide : ((v >> n) | (v << (W + 1 - n))) & kWide;
        const uint32_t r = rv & Wd::mask;
        set(flags, kCarry, (rv >> W) != 0);
        if (operation == kRcl) set(flags, kOverflow, n == 1 && ((rv >> W) ^ Wd::top(r)) != 0);  // cleared for n > 1
        else if (n == 1) set(flags, kOverflow, (carry ^ Wd::top(d)) != 0);
        return r;
    }
    case kShl:
    case kSal: {
        if (count == 0) {  // libx86emu clears OF even so
            flags &= ~kOverflow;
            return d;
        }
        const uint32_t r = (d << count) & Wd::mask;
        const bool carry = (d >> (W - count)) & 1;
        flags = (flags & ~(kCarry | kZero | kSign | kParity)) | zero_sign_parity<W>(r) | (carry ? kCarry : 0);
        set(flags, kOverflow, count == 1 && (Wd::top(r) != 0) != carry);
        return r;
    }
    case kShr: {
        if (count == 0) {
            flags &= ~kOverflow;
            return d;
        }
        const uint32_t r = d >> count;
        const bool carry = (d >> (count - 1)) & 1;
        flags = (flags & ~(kCarry | kZero | kSign | kParity)) | zero_sign_parity<W>(r) | (carry ? kCarry : 0);
        set(flags, kOverflow, count == 1 && Wd::top(d) != 0);
        return r;
    }
    default: {  // SAR, by the count modulo the width, OF as it was
        const unsigned n = count % W;
        if (n == 0) return d;
        const uint32_t fill = Wd::top(d) ? Wd::mask & ~(Wd::mask >> n) : 0;
        const uint32_t r = (d >> n) | fill;
        const bool carry = (d >> (n - 1)) & 1;
        flags = (flags & ~(kCarry | kZero | kSign | kParity)) | zero_sign_parity<W>(r) | (carry ? kCarry : 0);
        return r;
    }
    }
}

}  // namespace cpt::cpu::alu
