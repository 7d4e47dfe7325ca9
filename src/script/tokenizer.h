// The general path's tokenizer: a line split into its tokens at blanks; a
// quoted string or a bracketed list is one token even with blanks inside,
// and # outside a string ends the line.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cptdrv/script/byte_masks.h"
#include "cptdrv/script/literals.h"
#include "cptdrv/script/script.h"

namespace cpt::script {

// How the tokenizer sees a character.
enum class CharClass : uint8_t { Token, Blank, LineEnd, Comment };

inline constexpr std::array<CharClass, 256> kCharClass = [] {
    std::array<CharClass, 256> c{};
    c[' '] = c['\t'] = c['\r'] = CharClass::Blank;
    c['\n'] = CharClass::LineEnd;
    c['#'] = CharClass::Comment;
    return c;
}();

inline CharClass char_class(char c) { return kCharClass[uint8_t(c)]; }

// Moves p to the end of a plain token, the first character that is not of
// CharClass::Token. Eight characters are looked at a time for the ones that
// can end a token (those up to a blank, and '#'); a control character that
// ends nothing is stepped over. Gives the token's value when it is a decimal
// word of up to eight digits, else -1.
[[gnu::always_inline]] inline int32_t skip_plain_token(const char*& p, const char* end) {
    const char* const start = p;
    uint64_t first = 0;
    while (end - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        if (p == start) first = x;
        const uint64_t stops = token_stops(x);
        if (stops == 0) {
            p += 8;
            continue;
        }
        p += std::countr_zero(stops) / 8;
        if (char_class(*p) != CharClass::Token) {
            const size_t n = size_t(p - start);
            const int32_t v = n <= 8 ? eight_byte_decimal(first, unsigned(n)) : -1;
            return v <= kWordMax ? v : -1;
        }
        ++p;
    }
    while (p < end && char_class(*p) == CharClass::Token) ++p;
    return -1;
}

// `slot N` and its words make the longest line a call can have.
inline constexpr size_t kMaxTokens = 2 + kMaxArguments;

// A line's tokens. Only the first kMaxTokens are kept; count goes on
// counting. Left uninitialised past count: this is filled once per line.
struct Tokens {
    struct Piece {
        const char* data;
        uint32_t size;
        int32_t decimal;  // the value of a decimal word of up to eight digits, else -1
    };
    Piece items[kMaxTokens];
    size_t count = 0;
    std::string_view operator[](size_t i) const { return {items[i].data, items[i].size}; }
};

// The tokens of the line at p into out, which is empty; p moves past its line
// end. The message of a string or point list left open or followed by text,
// else nullptr.
inline const char* tokenize(const char*& p, const char* end, Tokens& out) {
    while (true) {
        while (p < end && char_class(*p) == CharClass::Blank) ++p;
        if (p == end) return nullptr;
        if (char_class(*p) == CharClass::LineEnd) {
            ++p;
            return nullptr;
        }
        if (char_class(*p) == CharClass::Comment) {
            const void* line_end = std::memchr(p, '\n', size_t(end - p));
            p = line_end ? static_cast<const char*>(line_end) + 1 : end;
            return nullptr;
        }
        const char* const start = p;
        int32_t decimal = -1;
        if (*p == '"' || *p == '[') {
            const char close = *p == '"' ? '"' : ']';
            for (++p; p < end && *p != close && *p != '\n'; ++p)
                if (close == '"' && *p == '\\' && p + 1 < end && p[1] != '\n') ++p;
            if (p == end || *p != close)
                return close == '"' ? "unterminated string" : "unterminated point list (no closing ']')";
            ++p;
            if (p < end && char_class(*p) == CharClass::Token)
                return close == '"' ? "text right after the closing quote" : "text right after the closing ']'";
        } else {
            decimal = skip_plain_token(p, end);
        }
        if (out.count < kMaxTokens) out.items[out.count] = {start, uint32_t(p - start), decimal};
        ++out.count;
    }
}

}  // namespace cpt::script
