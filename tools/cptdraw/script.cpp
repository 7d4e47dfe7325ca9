#include "script.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "byte_masks.h"
#include "entry_list.h"
#include "host/host.h"
#include "literals.h"
#include "nearest_names.h"

namespace cpt::cptdraw {

namespace {

constexpr size_t kMaxPrefixedString = 255;
constexpr uint32_t kMaxPeek = 0x10000;
// `slot N` and its words make the longest line a call can have.
constexpr size_t kMaxTokens = 2 + kMaxArguments;
constexpr int kPlotPointsSlot = *frame::slot_by_name("plot_points");
constexpr int kDrawBitmapSlot = *frame::slot_by_name("draw_bitmap");

// A token as messages show it: escaped, and cut short when long.
std::string quoted(std::string_view token) {
    constexpr size_t kShown = 40;
    const bool cut = token.size() > kShown;
    std::string out(1, '\'');
    out += escape_text(token.substr(0, cut ? kShown : token.size()));
    out += cut ? "...'" : "'";
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "an unsigned word", "a point list [x,y,...]": what a message says was expected.
std::string kind_description(char kind) {
    const std::string_view text = kind_text(kind);
    const bool vowel = std::string_view("aeiouAEIOU").find(text.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(text);
}

// How the tokenizer sees a character.
enum class CharClass : uint8_t { Token, Blank, LineEnd, Comment };

constexpr std::array<CharClass, 256> kCharClass = [] {
    std::array<CharClass, 256> c{};
    c[' '] = c['\t'] = c['\r'] = CharClass::Blank;
    c['\n'] = CharClass::LineEnd;
    c['#'] = CharClass::Comment;
    return c;
}();

CharClass char_class(char c) { return kCharClass[uint8_t(c)]; }

constexpr uint64_t kOnes = 0x0101010101010101u;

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
[[gnu::always_inline]] inline uint64_t blank_stops(uint64_t x) {
    return (x - kOnes * 0x21) & ~x & (kOnes * 0x80);
}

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

// A line's tokens, split at blanks; a quoted string or a bracketed list is one
// token even with blanks inside, and # outside a string ends the line. Only
// the first kMaxTokens are kept; count goes on counting. Left uninitialised
// past count: this is filled once per line.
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

// Length, first, middle and last letter tell the entry names apart well
// enough for short probe runs (66 probes for the 51 names), and cost no loop.
constexpr size_t name_hash(std::string_view n) {
    if (n.empty()) return 0;
    return n.size() * 7 + uint8_t(n.front()) * 31 + uint8_t(n[n.size() / 2]) * 17 + uint8_t(n.back());
}

// An open-addressed hash table of the entry names, built at compile time:
// each bucket holds a slot, or -1. A name that two slots share keeps the first.
constexpr size_t kNameBuckets = 128;  // a power of two above twice the slot count
static_assert(kNameBuckets > 2 * frame::kSlotCount);
constexpr std::array<int8_t, kNameBuckets> kNameTable = [] {
    std::array<int8_t, kNameBuckets> t{};
    t.fill(-1);
    for (int i = 0; i < frame::kSlotCount; ++i) {
        const std::string_view n = frame::kEntryTable[size_t(i)].name;
        size_t b = name_hash(n) % kNameBuckets;
        while (t[b] >= 0 && frame::kEntryTable[size_t(t[b])].name != n) b = (b + 1) % kNameBuckets;
        if (t[b] < 0) t[b] = int8_t(i);
    }
    return t;
}();

// The slot of an entry name, as frame::slot_by_name gives it.
inline std::optional<int> slot_by_name(std::string_view name) {
    for (size_t b = name_hash(name) % kNameBuckets; kNameTable[b] >= 0; b = (b + 1) % kNameBuckets)
        if (frame::kEntryTable[size_t(kNameTable[b])].name == name) return kNameTable[b];
    return std::nullopt;
}

// The entries whose arguments are all words: the only ones the quick paths take.
constexpr std::array<bool, frame::kSlotCount> kWordsOnly = [] {
    std::array<bool, frame::kSlotCount> w{};
    for (size_t i = 0; i < w.size(); ++i) w[i] = frame::kEntryTable[i].arg_bytes == 2 * frame::kEntryTable[i].args.size();
    return w;
}();

// An entry name as three little-endian words, zero past its end: what the
// quick path compares a name with, in three loads instead of a memcmp call.
struct NameKey {
    uint64_t w[3] = {};
    bool operator==(const NameKey&) const = default;
};
constexpr size_t kKeyBytes = sizeof(NameKey::w);

constexpr NameKey name_key(std::string_view n) {
    NameKey k;
    for (size_t i = 0; i < n.size(); ++i) k.w[i / 8] |= uint64_t(uint8_t(n[i])) << (8 * (i % 8));
    return k;
}

// kNameMasks[n] keeps the first n bytes of a NameKey and clears the rest.
constexpr std::array<NameKey, kKeyBytes> kNameMasks = [] {
    std::array<NameKey, kKeyBytes> masks{};
    for (size_t n = 0; n < kKeyBytes; ++n)
        for (size_t i = 0; i < n; ++i) masks[n].w[i / 8] |= uint64_t(0xFF) << (8 * (i % 8));
    return masks;
}();

static_assert([] {
    for (const frame::EntryInfo& e : frame::kEntryTable)
        if (e.name.size() >= kKeyBytes) return false;
    return true;
}(), "every entry name fits a NameKey");

constexpr size_t key_hash(const NameKey& k) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;  // odd, with its bits spread: a multiplicative hash
    return size_t(((k.w[0] ^ (k.w[1] * 31) ^ (k.w[2] * 131)) * kMix) >> 57);  // 7 bits: 128 buckets
}

struct KeyedNames {
    std::array<NameKey, frame::kSlotCount> keys{};
    std::array<int8_t, kNameBuckets> buckets{};
};
constexpr KeyedNames kKeyedNames = [] {
    KeyedNames t;
    t.buckets.fill(-1);
    for (int i = 0; i < frame::kSlotCount; ++i) {
        t.keys[size_t(i)] = name_key(frame::kEntryTable[size_t(i)].name);
        size_t b = key_hash(t.keys[size_t(i)]);
        while (t.buckets[b] >= 0 && !(t.keys[size_t(t.buckets[b])] == t.keys[size_t(i)])) b = (b + 1) % kNameBuckets;
        if (t.buckets[b] < 0) t.buckets[b] = int8_t(i);
    }
    return t;
}();

// The slot of the entry name a key holds.
inline std::optional<int> slot_by_key(const NameKey& k) {
    for (size_t b = key_hash(k); kKeyedNames.buckets[b] >= 0; b = (b + 1) % kNameBuckets)
        if (kKeyedNames.keys[size_t(kKeyedNames.buckets[b])] == k) return kKeyedNames.buckets[b];
    return std::nullopt;
}

// A decimal of up to four digits, the common case of a word, read without
// the general path.
std::optional<uint16_t> short_decimal(std::string_view token) {
    constexpr size_t kDigits = 4;
    if (token.size() > kDigits) return std::nullopt;
    unsigned value = 0;
    bool digits = true;
    for (char c : token) {
        digits &= c >= '0' && c <= '9';
        value = value * 10 + unsigned(c - '0');
    }
    if (!digits) return std::nullopt;
    return uint16_t(value);
}

}  // namespace

// Parses one line at a time into the script's arrays. Error texts, and the
// labels that say which argument they are about, are built only on failure.
class Parser {
public:
    Parser(Script& script, std::string_view name) : s_(script), name_(name) {}

    void parse(std::string_view text) {
        // A line gives at most one step, and each operand comes after a blank,
        // so takes two characters at least: reserved once at these bounds,
        // the arrays never move while they grow. Pages never written are not
        // resident. The pass that counts the lines also tells whether a NUL
        // byte is in the text; only then is the line of the first one sought.
        if (text.empty()) return;
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const LineEnds ends = count_line_ends(begin, end);
        const size_t lines = ends.count + 1;
        const char* const nul = ends.nul ? static_cast<const char*>(std::memchr(begin, '\0', text.size())) : nullptr;
        const uint32_t nul_line = nul ? uint32_t(count_line_ends(begin, nul).count) + 1 : 0;
        s_.steps_.reserve(lines);
        s_.operands_.reserve(text.size() / 2 + 1);

        const char* p = begin;
        while (p < end) {
            ++line_;
            context_ = Context::None;
            if (line_ == nul_line) fail("NUL byte in line");
            if (window_line(p, end) || quick_line(p, end)) continue;
            const Tokens t = tokenize(p, end);
            if (t.count == 0) continue;
            if (t[0].starts_with("@")) directive(t);
            else call(t);
        }
    }

private:
    // What a word being parsed is, for the label of its error.
    enum class Context : uint8_t { None, Argument, RawWord, LoadMarker, PeekSegment, PeekOffset };

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(name_, int(line_), message); }

    std::string what() const {
        std::string label;
        switch (context_) {
        case Context::None: break;
        case Context::Argument: {
            const frame::EntryInfo& e = frame::kEntryTable[slot_];
            label = std::string(e.name) + " argument " + std::to_string(index_ + 1) + " (" +
                    std::string(frame::arg_name(e, index_)) + ")";
            break;
        }
        case Context::RawWord: label = "slot " + std::to_string(slot_) + " word " + std::to_string(index_ + 1); break;
        case Context::LoadMarker: label = "@load marker"; break;
        case Context::PeekSegment: label = "@peek segment"; break;
        case Context::PeekOffset: label = "@peek offset"; break;
        }
        if (item_) label += ", point list item " + std::to_string(*item_);
        return label;
    }

    // The most common line in one look at a window of kMaskedBytes: a call by
    // name whose arguments are all words, each written as a decimal of one to
    // five digits after one space, then the line end. Anything else is left
    // to quick_line: false, nothing stored.
    [[gnu::always_inline]] bool window_line(const char*& cursor, const char* end) {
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
        push_call(uint8_t(*slot), words.data(), count);
        cursor = p + length + 1;
        return true;
    }

    // The other common lines in one pass, a token at a time: blank, a comment,
    // or a call by name whose arguments are all words written as short
    // decimals, with any blanks and a comment at the end. Anything else, and
    // anything wrong, is left to the general path (tokenize, then call or
    // directive), which gives every error its message: false, nothing stored.
    [[gnu::always_inline]] bool quick_line(const char*& cursor, const char* end) {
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
        push_call(uint8_t(*slot), words.data(), given);
        cursor = p;
        return true;
    }

    // The tokens of the line at p; p moves past its line end.
    Tokens tokenize(const char*& p, const char* end) const {
        Tokens out;
        while (true) {
            while (p < end && char_class(*p) == CharClass::Blank) ++p;
            if (p == end) return out;
            if (char_class(*p) == CharClass::LineEnd) {
                ++p;
                return out;
            }
            if (char_class(*p) == CharClass::Comment) {
                const void* line_end = std::memchr(p, '\n', size_t(end - p));
                p = line_end ? static_cast<const char*>(line_end) + 1 : end;
                return out;
            }
            const char* const start = p;
            int32_t decimal = -1;
            if (*p == '"' || *p == '[') {
                const char close = *p == '"' ? '"' : ']';
                for (++p; p < end && *p != close && *p != '\n'; ++p)
                    if (close == '"' && *p == '\\' && p + 1 < end && p[1] != '\n') ++p;
                if (p == end || *p != close)
                    fail(close == '"' ? "unterminated string" : "unterminated point list (no closing ']')");
                ++p;
                if (p < end && char_class(*p) == CharClass::Token)
                    fail(std::string("text right after the closing ") + (close == '"' ? "quote" : "']'"));
            } else {
                decimal = skip_plain_token(p, end);
            }
            if (out.count < kMaxTokens) out.items[out.count] = {start, uint32_t(p - start), decimal};
            ++out.count;
        }
    }

    uint16_t word(std::string_view token) const {
        if (const std::optional<uint16_t> v = short_decimal(token)) return *v;
        const std::optional<int64_t> v = parse_integer(token);
        if (!v) {
            const bool hex_digits = token.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
            fail(what() + ": expected a number, got " + quoted(token) +
                 (hex_digits ? "; hexadecimal is written with 0x, as 0x" + std::string(token) : ""));
        }
        if (*v < kWordMin || *v > kWordMax) fail(what() + ": " + quoted(token) + " is outside -32768..65535");
        return uint16_t(*v & 0xFFFF);
    }

    uint16_t hex_word(std::string_view token) const {
        std::string_view digits = token;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
        const std::optional<uint16_t> v = parse_hex_word(digits);
        if (!v) fail(what() + ": expected 1 to 4 hex digits, got " + quoted(token));
        return *v;
    }

    [[noreturn]] void wrong_form(std::string_view token, char kind) const {
        fail(what() + ": expected " + kind_description(kind) + ", got " + quoted(token));
    }

    // The operand of one argument: a word, 0 for an out-pointer, or the index
    // of its bytes' blob.
    uint32_t argument(std::string_view token, char kind) {
        const bool is_string = token[0] == '"';
        const bool is_list = token[0] == '[';
        const bool is_bytes = token.starts_with("bytes:");
        const bool is_out = token == "_";
        switch (argument_form(kind)) {
        case ArgumentForm::Word:
            if (is_string || is_list || is_bytes || is_out) wrong_form(token, kind);
            return word(token);
        case ArgumentForm::Out:
            if (!is_out) wrong_form(token, kind);
            return 0;
        case ArgumentForm::Data: break;
        }
        std::vector<uint8_t>& arena = s_.arena_;
        const size_t start = arena.size();
        if (is_bytes) {
            if (const auto error = append_hex_bytes(token.substr(6), arena)) fail(what() + ": bad bytes: " + *error);
        } else if (is_string && kind == 'c') {
            if (const auto error = append_unescaped(token.substr(1, token.size() - 2), arena)) fail(what() + ": " + *error);
            arena.push_back(0);
        } else if (is_string && kind == 'p') {
            arena.push_back(0);
            if (const auto error = append_unescaped(token.substr(1, token.size() - 2), arena)) fail(what() + ": " + *error);
            const size_t length = arena.size() - start - 1;
            if (length > kMaxPrefixedString)
                fail(what() + ": string of " + std::to_string(length) + " bytes is over 255");
            arena[start] = uint8_t(length);
        } else if (is_list && kind == 'l') {
            point_list(token.substr(1, token.size() - 2));
        } else {
            wrong_form(token, kind);
        }
        s_.blobs_.push_back({uint32_t(start), uint32_t(arena.size() - start)});
        return uint32_t(s_.blobs_.size() - 1);
    }

    // The items of a [x0,y0,...] list as little-endian words into the arena.
    void point_list(std::string_view body) {
        size_t count = 0;
        while (true) {
            const size_t comma = body.find(',');
            std::string_view item = body.substr(0, comma);
            while (!item.empty() && blank(item.front())) item.remove_prefix(1);
            while (!item.empty() && blank(item.back())) item.remove_suffix(1);
            if (item.empty()) {
                if (comma == std::string_view::npos && count == 0) break;  // []
                fail(what() + ": empty item in point list");
            }
            item_ = count;
            const uint16_t v = word(item);
            item_.reset();
            s_.arena_.push_back(uint8_t(v));
            s_.arena_.push_back(uint8_t(v >> 8));
            ++count;
            if (comma == std::string_view::npos) break;
            body.remove_prefix(comma + 1);
        }
        if (count % 2 != 0) fail(what() + ": point list has an odd count of numbers (" + std::to_string(count) + ")");
    }

    // The pointer arguments of one call must fit the host's argument memory
    // together, or the call could not be made.
    void check_host_memory(const frame::EntryInfo& e, size_t first) const {
        uint32_t bytes = 0;
        for (size_t i = 0; i < e.args.size(); ++i) {
            const uint32_t operand = s_.operands_[first + i];
            switch (argument_form(e.args[i])) {
            case ArgumentForm::Word: break;
            case ArgumentForm::Out: bytes += host::Host::placed_bytes(out_pointer_bytes(e.args[i])); break;
            case ArgumentForm::Data: bytes += host::Host::placed_bytes(s_.blobs_[operand].size); break;
            }
        }
        if (bytes > host::Host::kArgumentBytes)
            fail(std::string(e.name) + ": its pointer arguments take " + std::to_string(bytes) +
                 " bytes of host memory, more than the " + std::to_string(host::Host::kArgumentBytes) +
                 " the host has for the arguments of one call");
    }

    // plot_points reads pair 0 whatever its count, then pairs 1 to count - 1
    // up to the first (0, 0) pair: a list must hold every pair it reads.
    void check_point_list(size_t first) const {
        const int16_t count = int16_t(s_.operands_[first]);
        const Script::Blob& list = s_.blobs_[s_.operands_[first + 1]];
        constexpr size_t kPairBytes = 4;
        const size_t pairs = list.size / kPairBytes;
        if (pairs == 0) fail("plot_points: the point list is empty, and pair 0 is read whatever the count");
        const uint8_t* pair = s_.arena_.data() + list.offset;
        for (size_t j = 1; int(j) < count; ++j) {
            if (j == pairs)
                fail("plot_points: the point list holds " + std::to_string(pairs) + " pair" + (pairs == 1 ? "" : "s") +
                     ", fewer than the count of " + std::to_string(count) + ", and no (0, 0) pair ends it");
            if (std::all_of(pair + j * kPairBytes, pair + (j + 1) * kPairBytes, [](uint8_t b) { return b == 0; })) break;
        }
    }

    // draw_bitmap reads rows x bytes_per_row bytes of its bitmap or, to turn
    // it first, src_last_y + 1 rows of (src_last_x div 8) + 1 bytes: a
    // bitmap given in the script must hold them.
    void check_bitmap(size_t first) const {
        const auto word = [&](size_t i) { return uint64_t(uint16_t(s_.operands_[first + i])); };
        const bool turned = uint8_t(s_.operands_[first + 7]) != 0;
        const uint64_t rows = turned ? word(6) + 1 : word(1), bytes = turned ? word(5) / 8 + 1 : word(2);
        const size_t held = s_.blobs_[s_.operands_[first]].size;
        const auto count = [](uint64_t n, const char* what) {
            return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
        };
        if (held < rows * bytes)
            fail("draw_bitmap: the bitmap holds " + count(held, "byte") + "; " + (turned ? "its source, " : "its ") +
                 count(rows, "row") + " of " + count(bytes, "byte") + (turned ? ", needs " : " need ") +
                 std::to_string(rows * bytes));
    }

    static void set_first(Step& step, size_t first) {
        step.words[0] = uint16_t(first);
        step.words[1] = uint16_t(first >> 16);
    }

    // The step of a call of words only: they are held in the step when they
    // fit, else they go to the end of the operands.
    void push_call(uint8_t slot, const uint16_t* words, size_t count) {
        Step step{line_, StepKind::Call, slot, uint8_t(count)};
        step.held = count <= kHeldWords;
        if (step.held) {
            std::copy_n(words, count, step.words);
        } else {
            set_first(step, s_.operands_.size());
            s_.operands_.insert(s_.operands_.end(), words, words + count);
        }
        s_.steps_.push_back(step);
    }

    // The step of the operands from `first` on: they move into the step when
    // they are words and fit.
    void push_step(StepKind kind, uint8_t slot, size_t first) {
        Step step{line_, kind, slot, uint8_t(s_.operands_.size() - first)};
        const bool words = kind == StepKind::Peek ? false : kind == StepKind::Call ? kWordsOnly[slot] : true;
        step.held = words && step.count <= kHeldWords;
        if (step.held) {
            for (size_t i = 0; i < step.count; ++i) step.words[i] = uint16_t(s_.operands_[first + i]);
            s_.operands_.resize(first);
        } else {
            set_first(step, first);
        }
        s_.steps_.push_back(step);
    }

    void call(const Tokens& t) {
        const size_t first = s_.operands_.size();
        if (t[0] == "slot") {
            if (t.count < 2) fail("slot needs a slot number 0..51");
            const std::optional<int64_t> n = parse_integer(t[1]);
            if (!n || *n < 0 || *n >= frame::kSlotCount) fail("slot number must be 0..51, got " + quoted(t[1]));
            slot_ = uint8_t(*n);
            // The words must be what the slot's RETF n removes, or the host's stack comes back unbalanced.
            const size_t words = frame::kEntryTable[slot_].arg_bytes / 2, given = t.count - 2;
            if (given != words)
                fail("slot " + std::to_string(slot_) + " takes " + std::to_string(words) + " word" +
                     (words == 1 ? "" : "s") + ", " + std::to_string(given) + " given");
            context_ = Context::RawWord;
            for (index_ = 0; index_ < given; ++index_) s_.operands_.push_back(word(t[index_ + 2]));
            push_step(StepKind::RawCall, slot_, first);
            return;
        }
        const std::optional<int> slot = slot_by_name(t[0]);
        if (!slot) {
            std::array<std::string_view, frame::kSlotCount> names;
            for (size_t i = 0; i < names.size(); ++i) names[i] = frame::kEntryTable[i].name;
            fail("unknown entry " + quoted(t[0]) + did_you_mean(t[0], names));
        }
        slot_ = uint8_t(*slot);
        const frame::EntryInfo& e = frame::kEntryTable[slot_];
        const size_t given = t.count - 1;
        if (given != e.args.size()) {
            std::string names;
            for (size_t i = 0; i < e.args.size(); ++i) names += (i ? ", " : "") + std::string(frame::arg_name(e, i));
            fail(std::string(e.name) + " takes " + std::to_string(e.args.size()) + " argument" +
                 (e.args.size() == 1 ? "" : "s") + (names.empty() ? "" : " (" + names + ")") + ", " +
                 std::to_string(given) + " given");
        }
        context_ = Context::Argument;
        for (index_ = 0; index_ < given; ++index_) {
            const char kind = e.args[index_];
            const int32_t decimal = t.items[index_ + 1].decimal;
            s_.operands_.push_back(argument_form(kind) == ArgumentForm::Word && decimal >= 0
                                       ? uint32_t(decimal)
                                       : argument(t[index_ + 1], kind));
        }
        context_ = Context::None;
        if (e.arg_bytes != 2 * e.args.size()) check_host_memory(e, first);
        if (slot_ == kPlotPointsSlot && t[2][0] == '[') check_point_list(first);
        if (slot_ == kDrawBitmapSlot) check_bitmap(first);
        push_step(StepKind::Call, slot_, first);
    }

    void peek(std::string_view where, std::string_view count) {
        const size_t colon = where.find(':');
        if (colon == std::string_view::npos) fail("@peek: expected SEG:OFF, display:OFF, workbuf:OFF or zoommap:OFF");
        const std::string_view base_name = where.substr(0, colon);
        context_ = Context::PeekOffset;
        const uint16_t offset = hex_word(where.substr(colon + 1));
        PeekDirective::Base base = PeekDirective::Base::Absolute;
        uint16_t segment = 0;
        if (base_name == "display") base = PeekDirective::Base::Display;
        else if (base_name == "workbuf") base = PeekDirective::Base::WorkBuffer;
        else if (base_name == "zoommap") base = PeekDirective::Base::ZoomMap;
        else {
            context_ = Context::PeekSegment;
            segment = hex_word(base_name);
        }
        const std::optional<int64_t> n = parse_integer(count);
        if (!n || *n < 1 || *n > int64_t(kMaxPeek)) fail("@peek: byte count must be 1..65536, got " + quoted(count));
        const size_t first = s_.operands_.size();
        s_.operands_.push_back(segment);
        s_.operands_.push_back(offset);
        s_.operands_.push_back(uint32_t(*n));
        push_step(StepKind::Peek, uint8_t(base), first);
    }

    void directive(const Tokens& t) {
        const std::string_view d = t[0];
        auto arity = [&](size_t n, const char* usage) {
            if (t.count != n + 1) fail(std::string(d) + ": usage: " + usage);
        };
        const size_t first = s_.operands_.size();
        if (d == "@load") {
            arity(1, "@load MARKER");
            context_ = Context::LoadMarker;
            s_.operands_.push_back(word(t[1]));
            return push_step(StepKind::Load, 0, first);
        }
        if (d == "@state") {
            arity(0, "@state");
            return push_step(StepKind::State, 0, first);
        }
        if (d == "@console") {
            arity(0, "@console");
            return push_step(StepKind::Console, 0, first);
        }
        if (d == "@peek") {
            arity(2, "@peek WHERE N");
            return peek(t[1], t[2]);
        }
        static constexpr std::string_view kDirectives[] = {"@load", "@state", "@console", "@peek"};
        fail("unknown directive " + quoted(d) + did_you_mean(d, kDirectives));
    }

    Script& s_;
    std::string_view name_;
    uint32_t line_ = 0;
    Context context_ = Context::None;
    uint8_t slot_ = 0;
    size_t index_ = 0;
    std::optional<size_t> item_;
};

ScriptError::ScriptError(std::string_view file, int line, const std::string& message)
    : std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": " + message), line_(line) {}

Argument Script::argument(const Step& step, size_t i) const {
    Argument a;
    a.kind = step.kind == StepKind::RawCall ? 'w' : frame::kEntryTable[step.slot].args[i];
    a.form = argument_form(a.kind);
    const uint32_t operand = this->operand(step, i);
    switch (a.form) {
    case ArgumentForm::Word: a.word = uint16_t(operand); break;
    case ArgumentForm::Out: a.out_bytes = out_pointer_bytes(a.kind); break;
    case ArgumentForm::Data: {
        const Blob& b = blobs_[operand];
        a.data = std::span<const uint8_t>(arena_).subspan(b.offset, b.size);
        break;
    }
    }
    return a;
}

PeekDirective Script::peek(const Step& step) const {
    PeekDirective p;
    p.base = PeekDirective::Base(step.slot);
    p.segment = uint16_t(operand(step, 0));
    p.offset = uint16_t(operand(step, 1));
    p.count = operand(step, 2);
    return p;
}

Script parse_script(std::string_view text, std::string_view name) {
    Script script;
    script.name = std::string(name);
    Parser(script, name).parse(text);
    return script;
}

OutKeys out_keys(std::string_view entry, char kind, size_t out_index) {
    static constexpr std::string_view kNumbered[] = {"out0", "out1", "out2", "out3", "out4",
                                                     "out5", "out6", "out7", "out8"};
    static_assert(std::size(kNumbered) >= kMaxArguments);
    if (kind == 'r') return {{"report_offset", "report_segment", "report_bytes"}, 3};
    if (entry == "get_extent") return {{out_index == 0 ? "max_x" : "max_y"}, 1};
    if (kind == 'b') return {{"status"}, 1};
    if (entry == "open_display" || entry == "attach_display") return {{"work_segment"}, 1};
    return {{kNumbered[out_index]}, 1};
}

}  // namespace cpt::cptdraw
