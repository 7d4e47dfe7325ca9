// Looking at many bytes of script text at once: the line ends of a text;
// the bytes of a 32-byte window sorted into the few classes a line of plain
// words is made of, one bit per byte (bit i for byte i); and eight bytes in
// one 64-bit word, for the bytes that end a token and a decimal of up to
// eight digits. With SSE2 (every x86-64) a class of the window costs a
// compare and a move-mask per 16 bytes; elsewhere plain loops give the same
// results.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cpt::script {

inline constexpr size_t kMaskedBytes = 32;

struct ByteMasks {
    uint32_t line_end = 0;  // '\n'
    uint32_t space = 0;     // ' '
    uint32_t stop = 0;      // any byte up to ' ': blanks, line ends, control characters
    uint32_t digit = 0;     // '0'..'9'
};

// The masks of p[0, kMaskedBytes): all of it must be readable.
[[gnu::always_inline]] inline ByteMasks byte_masks(const char* p) {
    ByteMasks m;
#if defined(__SSE2__)
    const __m128i halves[2] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))};
    const __m128i line_end = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' '), zero = _mm_set1_epi8('0'),
                  nine = _mm_set1_epi8(9);
    for (int h = 0; h < 2; ++h) {
        const __m128i c = halves[h];
        const int shift = 16 * h;
        // Unsigned c <= x exactly when min(c, x) == c.
        const __m128i from_zero = _mm_sub_epi8(c, zero);
        m.line_end |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(c, line_end))) << shift;
        m.space |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(c, space))) << shift;
        m.stop |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(c, space), c))) << shift;
        m.digit |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(from_zero, nine), from_zero))) << shift;
    }
#else
    for (size_t i = 0; i < kMaskedBytes; ++i) {
        const uint8_t c = uint8_t(p[i]);
        const uint32_t bit = uint32_t(1) << i;
        if (c == '\n') m.line_end |= bit;
        if (c == ' ') m.space |= bit;
        if (c <= ' ') m.stop |= bit;
        if (c >= '0' && c <= '9') m.digit |= bit;
    }
#endif
    return m;
}

// The '\n' characters in [p, end), and whether a NUL byte is among the
// bytes, in one pass. Byte lanes count their matches, and the lanes are
// summed before any can pass 255.
struct LineEnds {
    size_t count = 0;
    bool nul = false;
    bool cr = false;  // a CR anywhere: a CR LF, or a CR alone that ends a line too
};

inline LineEnds count_line_ends(const char* p, const char* end) {
    constexpr size_t kLaneLimit = 255;
    LineEnds n;
#if defined(__SSE2__)
    const __m128i line_end = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    __m128i nuls = zero, crs = zero;
    while (end - p >= 16) {
        __m128i lanes = zero;
        for (size_t i = 0; i < kLaneLimit && end - p >= 16; ++i, p += 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(c, line_end));  // a match is -1
            nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(c, zero));
            crs = _mm_or_si128(crs, _mm_cmpeq_epi8(c, cr));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);  // two 64-bit sums of eight lanes
        n.count += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    n.nul = _mm_movemask_epi8(nuls) != 0;
    n.cr = _mm_movemask_epi8(crs) != 0;
#else
    constexpr uint64_t kOnes = 0x0101010101010101u, kLow7 = kOnes * 0x7F;
    // Bit 7 set in exactly the bytes of x that are zero.
    const auto zero_bytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    uint64_t nuls = 0, crs = 0;
    while (end - p >= 8) {
        uint64_t lanes = 0;
        for (size_t i = 0; i < kLaneLimit && end - p >= 8; ++i, p += 8) {
            uint64_t x;
            std::memcpy(&x, p, sizeof x);
            nuls |= zero_bytes(x);
            crs |= zero_bytes(x ^ (kOnes * '\r'));
            lanes += zero_bytes(x ^ (kOnes * '\n')) >> 7;
        }
        // Pairs of lanes into four 16-bit sums, then those four into the top one.
        constexpr uint64_t kEvenLanes = 0x00FF00FF00FF00FFu, kQuarters = 0x0001000100010001u;
        n.count += size_t((((lanes & kEvenLanes) + ((lanes >> 8) & kEvenLanes)) * kQuarters) >> 48);
    }
    n.nul = nuls != 0;
    n.cr = crs != 0;
#endif
    for (; p < end; ++p) {
        n.count += *p == '\n';
        n.nul |= *p == '\0';
        n.cr |= *p == '\r';
    }
    return n;
}

inline constexpr uint64_t kOnes = 0x0101010101010101u;

// The n-digit decimal (1 <= n <= 4) in the first n bytes of x, first
// character in the lowest byte, all of them known to be digits.
[[gnu::always_inline]] inline uint16_t four_digit_decimal(uint32_t x, unsigned n) {
    // Zeros in front make the four bytes one number, as '0's would.
    uint32_t y = (x << (8 * (4 - n))) & 0x0F0F0F0Fu;
    y = (y * (1 + (10 << 8))) >> 8;  // pairs of digits
    return uint16_t(((y & 0x00FF00FFu) * (1 + (100 << 16))) >> 16);
}

// The n-digit decimal (1 <= n <= 8) in the first n bytes of x, first
// character in the lowest byte; -1 when one of them is not a digit. Up to
// four digits, the common case, take the 32-bit half.
[[gnu::always_inline]] inline int32_t eight_byte_decimal(uint64_t x, unsigned n) {
    static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");
    if (n <= 4) {
        constexpr uint32_t kOnes32 = 0x01010101u, kHighNibbles = kOnes32 * 0xF0;
        // '0's in front make the four bytes one number.
        uint32_t y = n == 4 ? uint32_t(x) : (uint32_t(x) << (8 * (4 - n))) | ((kOnes32 * '0') >> (8 * n));
        // Every byte a digit: its high nibble is 3, and stays 3 when 6 is added.
        if (((y & kHighNibbles) | (((y + kOnes32 * 6) & kHighNibbles) >> 4)) != kOnes32 * 0x33) return -1;
        return four_digit_decimal(y, 4);
    }
    uint64_t y = n == 8 ? x : (x << (8 * (8 - n))) | ((kOnes * '0') >> (8 * n));
    constexpr uint64_t kHighNibbles = kOnes * 0xF0;
    if (((y & kHighNibbles) | (((y + kOnes * 6) & kHighNibbles) >> 4)) != kOnes * 0x33) return -1;
    // Pairs of digits, then fours, then all eight.
    y = ((y & (kOnes * 0x0F)) * (1 + (10 << 8))) >> 8;
    y = ((y & 0x00FF00FF00FF00FFu) * (1 + (100 << 16))) >> 16;
    return int32_t(((y & 0x0000FFFF0000FFFFu) * (1 + (10000ull << 32))) >> 32);
}

// High bit set in each byte of x below 21h or equal to '#': the bytes that may
// end a token. Exact for the lowest such byte, which is all that is used.
[[gnu::always_inline]] inline uint64_t token_stops(uint64_t x) {
    constexpr uint64_t kHighs = kOnes * 0x80;
    const uint64_t low = (x - kOnes * 0x21) & ~x & kHighs;
    const uint64_t y = x ^ (kOnes * '#');
    return low | ((y - kOnes) & ~y & kHighs);
}

// The same for the bytes below 21h only: a '#' right after a token then stays
// in it, which makes no name and no number, so the quick path gives such a
// line to the general one.
[[gnu::always_inline]] inline uint64_t blank_stops(uint64_t x) { return (x - kOnes * 0x21) & ~x & (kOnes * 0x80); }

}  // namespace cpt::script
