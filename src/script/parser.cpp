// The general parser: a script parsed a line at a time into its steps,
// the common lines through the quick paths (quick_lines.h), every other
// line through the tokenizer and checked here, its errors worded by
// messages.h.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "cptdrv/host/host.h"
#include "cptdrv/script/byte_masks.h"
#include "cptdrv/script/line_ends.h"
#include "cptdrv/script/literals.h"
#include "cptdrv/script/messages.h"
#include "cptdrv/script/name_tables.h"
#include "cptdrv/script/quick_lines.h"
#include "cptdrv/script/script.h"
#include "cptdrv/script/tokenizer.h"

namespace cpt::script {

namespace {

constexpr size_t kMaxPrefixedString = 255;
constexpr uint32_t kMaxPeek = 0x10000;
constexpr int kPlotPointsSlot = *frame::slot_by_name("plot_points");
constexpr int kDrawBitmapSlot = *frame::slot_by_name("draw_bitmap");

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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
        // A CR alone ends a line too: such a text is parsed as its LF form. The
        // pass that counts the lines tells whether there is a CR at all.
        if (ends.cr) {
            if (const std::optional<std::string> lf = lone_cr_as_lf(text)) return parse(*lf);
        }
        const size_t lines = ends.count + 1;
        const char* const nul = ends.nul ? static_cast<const char*>(std::memchr(begin, '\0', text.size())) : nullptr;
        const uint32_t nul_line = nul ? uint32_t(count_line_ends(begin, nul).count) + 1 : 0;
        s_.steps_.reserve(lines);
        s_.operands_.reserve(text.size() / 2 + 1);

        const char* p = begin;
        const auto push = [this](uint8_t slot, const uint16_t* words, size_t count) { push_call(slot, words, count); };
        // A bad line is noted and passed over, so that one parse names every
        // mistake; past kMaxReportedErrors they are only counted.
        std::vector<ScriptError> errors;
        size_t more = 0;
        while (p < end) {
            const char* const line_start = p;
            try {
                parse_line(p, end, nul_line, push);
            } catch (const ScriptError& e) {
                if (errors.size() < kMaxReportedErrors) errors.push_back(e);
                else ++more;
                const void* const newline = std::memchr(line_start, '\n', size_t(end - line_start));
                p = newline ? static_cast<const char*>(newline) + 1 : end;
            }
        }
        if (!errors.empty()) throw errors.size() == 1 && !more ? errors.front() : ScriptError(errors, more);
    }

private:
    template <typename Push>
    void parse_line(const char*& p, const char* end, uint32_t nul_line, const Push& push) {
        ++line_;
        role_.kind = WordRole::Kind::None;
        if (line_ == nul_line) fail("NUL byte in line");
        if (window_line(p, end, push) || quick_line(p, end, push)) return;
        Tokens t;
        if (const char* error = tokenize(p, end, t)) fail(error);
        if (t.count == 0) return;
        if (t[0].starts_with("@")) directive(t);
        else call(t);
    }

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(name_, int(line_), message); }

    std::string label() const { return word_label(role_); }

    uint16_t word(std::string_view token) const {
        if (const std::optional<uint16_t> v = short_decimal(token)) return *v;
        const std::optional<int64_t> v = parse_integer(token);
        if (!v) fail(not_a_number(label(), token));
        if (*v < kWordMin || *v > kWordMax) fail(not_a_word(label(), token));
        return uint16_t(*v & 0xFFFF);
    }

    uint16_t hex_word(std::string_view token) const {
        std::string_view digits = token;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
        const std::optional<uint16_t> v = parse_hex_word(digits);
        if (!v) fail(label() + ": expected 1 to 4 hex digits, got " + quoted_token(token));
        return *v;
    }

    [[noreturn]] void wrong_form(std::string_view token, char kind) const {
        fail(script::wrong_form(label(), token, kind));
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
            if (const auto error = append_hex_bytes(token.substr(6), arena)) fail(label() + ": bad bytes: " + *error);
        } else if (is_string && kind == 'c') {
            if (const auto error = append_unescaped(token.substr(1, token.size() - 2), arena))
                fail(label() + ": " + *error);
            arena.push_back(0);
        } else if (is_string && kind == 'p') {
            arena.push_back(0);
            if (const auto error = append_unescaped(token.substr(1, token.size() - 2), arena))
                fail(label() + ": " + *error);
            const size_t length = arena.size() - start - 1;
            if (length > kMaxPrefixedString)
                fail(label() + ": string of " + std::to_string(length) + " bytes is over 255");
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
                fail(label() + ": empty item in point list");
            }
            role_.item = count;
            const uint16_t v = word(item);
            role_.item.reset();
            s_.arena_.push_back(uint8_t(v));
            s_.arena_.push_back(uint8_t(v >> 8));
            ++count;
            if (comma == std::string_view::npos) break;
            body.remove_prefix(comma + 1);
        }
        if (count % 2 != 0) fail(label() + ": point list has an odd count of numbers (" + std::to_string(count) + ")");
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
        if (bytes > host::Host::kArgumentBytes) fail(too_much_host_memory(e, bytes, host::Host::kArgumentBytes));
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
            if (j == pairs) fail(short_point_list(pairs, count));
            if (std::all_of(pair + j * kPairBytes, pair + (j + 1) * kPairBytes, [](uint8_t b) { return b == 0; }))
                break;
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
        if (held < rows * bytes) fail(short_bitmap(held, rows, bytes, turned));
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
            if (!n || *n < 0 || *n >= frame::kSlotCount) fail("slot number must be 0..51, got " + quoted_token(t[1]));
            const uint8_t slot = uint8_t(*n);
            // The words must be what the slot's RETF n removes, or the host's stack comes back unbalanced.
            const size_t words = frame::kEntryTable[slot].arg_bytes / 2, given = t.count - 2;
            if (given != words) fail(wrong_word_count(slot, words, given));
            role_.kind = WordRole::Kind::RawWord;
            role_.slot = slot;
            for (role_.index = 0; role_.index < given; ++role_.index) s_.operands_.push_back(word(t[role_.index + 2]));
            push_step(StepKind::RawCall, slot, first);
            return;
        }
        const std::optional<int> found = slot_by_name(t[0]);
        if (!found) fail(unknown_entry(t[0]));
        const uint8_t slot = uint8_t(*found);
        const frame::EntryInfo& e = frame::kEntryTable[slot];
        const size_t given = t.count - 1;
        if (given != e.args.size()) fail(wrong_argument_count(e, given));
        role_.kind = WordRole::Kind::Argument;
        role_.slot = slot;
        for (role_.index = 0; role_.index < given; ++role_.index) {
            const size_t i = role_.index;
            const char kind = e.args[i];
            const int32_t decimal = t.items[i + 1].decimal;
            s_.operands_.push_back(argument_form(kind) == ArgumentForm::Word && decimal >= 0
                                       ? uint32_t(decimal)
                                       : argument(t[i + 1], kind));
        }
        role_.kind = WordRole::Kind::None;
        if (e.arg_bytes != 2 * e.args.size()) check_host_memory(e, first);
        if (slot == kPlotPointsSlot && t[2][0] == '[') check_point_list(first);
        if (slot == kDrawBitmapSlot) check_bitmap(first);
        push_step(StepKind::Call, slot, first);
    }

    void peek(std::string_view where, std::string_view count) {
        const size_t colon = where.find(':');
        if (colon == std::string_view::npos) fail("@peek: expected SEG:OFF, display:OFF, workbuf:OFF or zoommap:OFF");
        const std::string_view base_name = where.substr(0, colon);
        role_.kind = WordRole::Kind::PeekOffset;
        const uint16_t offset = hex_word(where.substr(colon + 1));
        PeekDirective::Base base = PeekDirective::Base::Absolute;
        uint16_t segment = 0;
        if (base_name == "display") base = PeekDirective::Base::Display;
        else if (base_name == "workbuf") base = PeekDirective::Base::WorkBuffer;
        else if (base_name == "zoommap") base = PeekDirective::Base::ZoomMap;
        else {
            role_.kind = WordRole::Kind::PeekSegment;
            segment = hex_word(base_name);
        }
        const std::optional<int64_t> n = parse_integer(count);
        if (!n || *n < 1 || *n > int64_t(kMaxPeek))
            fail("@peek: byte count must be 1..65536, got " + quoted_token(count));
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
            role_.kind = WordRole::Kind::LoadMarker;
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
        fail(unknown_directive(d, kDirectives));
    }

    Script& s_;
    std::string_view name_;
    uint32_t line_ = 0;
    WordRole role_;  // what the word being read is, for its messages
};

Script parse_script(std::string_view text, std::string_view name) {
    Script script;
    script.name = std::string(name);
    Parser(script, name).parse(text);
    return script;
}

}  // namespace cpt::script
