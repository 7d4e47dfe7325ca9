// The quick paths of the parser: the common lines (a call whose arguments
// are all short decimal words; blank lines and comments) read with a few
// loads and masks a line, eight or 32 bytes at a time, without tokens or
// messages. What they do not take the general path reads, so the two agree
// on every line they both take (tests/script/script_test.cpp holds them to it).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/script/byte_masks.h"
#include "cptdrv/script/literals.h"
#include "cptdrv/script/name_tables.h"
#include "cptdrv/script/script.h"
#include "cptdrv/script/tokenizer.h"

namespace cpt::script {

// Both quick paths hand a call they read to push(slot, words, count), with
// slot a uint8_t, words a const uint16_t* and count a size_t.

// The most common line in one look at a window of kMaskedBytes: a call by
// name whose arguments are all words, each written as a decimal of one to
// five digits after one space, then the line end. True with the call pushed
// and cursor past the line; anything else is left to quick_line: false,
// nothing pushed, cursor where it was.
template <class Push>
[[gnu::always_inline]] inline bool window_line(const char*& cursor, const char* end, Push&& push) {
    // The window, and the four bytes read at a word's start, stay inside the text.
    constexpr size_t kReach = kMaskedBytes + sizeof(uint32_t);
    const char* const p = cursor;
    if (size_t(end - p) < kReach) return false;
    const ByteMasks m = byte_masks(p);
    if (m.line_end == 0) return false;  // a line longer than the window
    const unsigned length = unsigned(std::countr_zero(m.line_end));
    const unsigned name_length = unsigned(std::countr_zero(m.stop));  // a line end is a stop too
    if (name_length == 0 || name_length >= kKeyBytes) return false;
    const uint32_t rest = ((uint32_t(1) << length) - 1) & ~((uint32_t(1) << name_length) - 1);
    const uint32_t digits = m.digit & rest, spaces = m.space & rest;
    // After the name only spaces and digits, a digit after every space,
    // and no run of six digits.
    if ((rest & ~(digits | spaces)) != 0 || ((spaces << 1) & ~digits) != 0) return false;
    const uint32_t pairs = digits & (digits >> 1), fours = pairs & (pairs >> 2);
    if ((fours & (pairs >> 4)) != 0) return false;

    NameKey key;
    std::memcpy(key.w, p, kKeyBytes);
    const NameKey& mask = kNameMasks[name_length];
    for (size_t i = 0; i < std::size(key.w); ++i) key.w[i] &= mask.w[i];
    const std::optional<int> slot = slot_by_key(key);
    if (!slot || !kWordsOnly[size_t(*slot)]) return false;
    const size_t count = frame::kEntryTable[size_t(*slot)].args.size();

    std::array<uint16_t, kMaxArguments> words;
    uint32_t before = spaces;  // the space before each word still to read
    for (size_t i = 0; i < count; ++i) {
        if (before == 0) return false;  // fewer words than arguments
        const unsigned start = unsigned(std::countr_zero(before)) + 1;
        before &= before - 1;
        const unsigned stop = unsigned(std::countr_zero(before | uint32_t(1) << length));
        uint32_t x;
        std::memcpy(&x, p + start, sizeof x);
        const unsigned n = stop - start;
        if (n <= 4) {
            words[i] = four_digit_decimal(x, n);
            continue;
        }
        const uint32_t five = uint32_t(four_digit_decimal(x, 4)) * 10 + uint32_t(p[start + 4] - '0');
        if (five > kWordMax) return false;
        words[i] = uint16_t(five);
    }
    if (before != 0) return false;  // more words than arguments
    push(uint8_t(*slot), words.data(), count);
    cursor = p + length + 1;
    return true;
}

// The other common lines in one pass, a token at a time: blank, a comment,
// or a call by name whose arguments are all words written as short
// decimals, with any blanks and a comment at the end: true, a call pushed if
// the line holds one, cursor past the line. Anything else, and anything
// wrong, is left to the general path (tokenize, then a call or a
// directive), which gives every error its message: false, nothing pushed,
// cursor where it was.
template <class Push>
[[gnu::always_inline]] inline bool quick_line(const char*& cursor, const char* end, Push&& push) {
    constexpr size_t kLook = 8;  // bytes read at a time; every read stays inside the text
    const char* p = cursor;
    auto skip_blanks = [&] {
        while (p < end && char_class(*p) == CharClass::Blank) ++p;
    };
    // The line is over: at its end, or at a comment.
    auto line_over = [&] {
        if (p == end) return true;
        if (*p == '\n') {
            ++p;
            return true;
        }
        if (*p != '#') return false;
        const void* line_end = std::memchr(p, '\n', size_t(end - p));
        p = line_end ? static_cast<const char*>(line_end) + 1 : end;
        return true;
    };
    skip_blanks();
    if (line_over()) {
        cursor = p;
        return true;
    }
    if (end - p < std::ptrdiff_t(sizeof(NameKey))) return false;
    // The name: the first of its three words that holds a stop ends it.
    NameKey key;
    std::memcpy(key.w, p, kKeyBytes);
    size_t length = 0;
    for (size_t i = 0;; ++i) {
        if (i == std::size(key.w)) return false;  // longer than any entry name
        const uint64_t stops = blank_stops(key.w[i]);
        if (stops == 0) continue;
        const size_t in_word = size_t(std::countr_zero(stops)) / 8;
        length = 8 * i + in_word;
        for (size_t j = 0; j < std::size(key.w); ++j) key.w[j] &= kNameMasks[length].w[j];
        break;
    }
    p += length;
    if (char_class(*p) == CharClass::Token) return false;
    const std::optional<int> slot = slot_by_key(key);
    if (!slot || !kWordsOnly[size_t(*slot)]) return false;
    const frame::EntryInfo& e = frame::kEntryTable[size_t(*slot)];
    std::array<uint16_t, kMaxArguments> words;
    size_t given = 0;
    for (; given < e.args.size(); ++given) {
        if (char_class(*p) != CharClass::Blank) return false;
        ++p;
        skip_blanks();
        if (end - p < std::ptrdiff_t(kLook)) return false;
        // A short decimal ends within the eight bytes it starts.
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        const uint64_t stops = blank_stops(x);
        if (stops == 0) return false;
        const unsigned n = unsigned(std::countr_zero(stops)) / 8;
        if (n == 0 || char_class(p[n]) == CharClass::Token) return false;
        const int32_t decimal = eight_byte_decimal(x, n);
        if (decimal < 0 || (n > 4 && decimal > kWordMax)) return false;
        words[given] = uint16_t(decimal);
        p += n;
    }
    skip_blanks();
    if (!line_over()) return false;
    push(uint8_t(*slot), words.data(), given);
    cursor = p;
    return true;
}

}  // namespace cpt::script
