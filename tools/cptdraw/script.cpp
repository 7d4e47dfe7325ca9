#include "script.h"

#include <optional>

#include "frame/entry_table.h"
#include "literals.h"

namespace cpt::cptdraw {

namespace {

constexpr size_t kMaxPrefixedString = 255;
constexpr uint32_t kMaxPeek = 0x10000;

// A line's tokens, split at blanks; a quoted string or a bracketed list is one
// token even with blanks inside, and # outside a string ends the line.
struct Tokens {
    std::vector<std::string_view> items;
    std::string error;
};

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

Tokens tokenize(std::string_view line) {
    Tokens out;
    size_t i = 0;
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        const size_t start = i;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i >= line.size()) {
                out.error = "unterminated string";
                return out;
            }
            ++i;
        } else if (line[i] == '[') {
            i = line.find(']', i);
            if (i == std::string_view::npos) {
                out.error = "unterminated point list (no closing ']')";
                return out;
            }
            ++i;
        } else {
            while (i < line.size() && !blank(line[i]) && line[i] != '#') ++i;
        }
        if (i < line.size() && !blank(line[i]) && line[i] != '#') {
            out.error = "text right after the closing " + std::string(line[start] == '"' ? "quote" : "']'");
            return out;
        }
        out.items.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string kind_description(char kind) {
    switch (kind) {
    case 'u': return "an unsigned word";
    case 's': return "a signed word";
    case 'o': return "an out-word pointer '_'";
    case 'b': return "an out-byte pointer '_'";
    case 'r': return "a read-back record pointer '_'";
    case 'c': return "a string (NUL-terminated)";
    case 'p': return "a string (length-prefixed)";
    case 'x': return "bytes:HEX";
    case 'l': return "a point list [x,y,...]";
    case 'w': return "a word";
    }
    return "an argument";
}

class Parser {
public:
    Parser(std::string_view name, int line) : name_(name), line_(line) {}

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(name_, line_, message); }

    uint16_t word(std::string_view token, const std::string& what) const {
        const std::optional<int64_t> v = parse_integer(token);
        if (!v) fail(what + ": expected a number, got " + quoted(token));
        if (*v < kWordMin || *v > kWordMax)
            fail(what + ": " + quoted(token) + " is outside -32768..65535");
        return uint16_t(*v & 0xFFFF);
    }

    uint16_t hex_word(std::string_view token, const std::string& what) const {
        std::string_view digits = token;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
        std::string hex = "0x";
        hex.append(digits);
        const std::optional<int64_t> v = digits.empty() || digits.size() > 4 ? std::nullopt : parse_integer(hex);
        if (!v) fail(what + ": expected 1 to 4 hex digits, got " + quoted(token));
        return uint16_t(*v);
    }

    Argument argument(std::string_view token, char kind, const std::string& what) const {
        Argument a;
        a.kind = kind;
        const bool is_string = !token.empty() && token[0] == '"';
        const bool is_list = !token.empty() && token[0] == '[';
        const bool is_bytes = token.starts_with("bytes:");
        const bool is_out = token == "_";
        const std::string expected = what + ": expected " + kind_description(kind) + ", got " + quoted(token);
        switch (kind) {
        case 'u':
        case 's':
        case 'w':
            if (is_string || is_list || is_bytes || is_out) fail(expected);
            a.word = word(token, what);
            return a;
        case 'o':
        case 'b':
        case 'r':
            if (!is_out) fail(expected);
            a.form = Argument::Form::Out;
            a.out_bytes = out_pointer_bytes(kind);
            return a;
        default: break;
        }
        a.form = Argument::Form::Data;
        if (is_bytes) {
            const Bytes b = parse_hex_bytes(token.substr(6));
            if (!b.error.empty()) fail(what + ": bad bytes: " + b.error);
            a.data = b.bytes;
        } else if (is_string && (kind == 'c' || kind == 'p')) {
            Bytes b = unescape_string(token.substr(1, token.size() - 2));
            if (!b.error.empty()) fail(what + ": " + b.error);
            if (kind == 'c') {
                b.bytes.push_back(0);
                a.data = std::move(b.bytes);
            } else {
                if (b.bytes.size() > kMaxPrefixedString)
                    fail(what + ": string of " + std::to_string(b.bytes.size()) + " bytes is over 255");
                a.data.push_back(uint8_t(b.bytes.size()));
                a.data.insert(a.data.end(), b.bytes.begin(), b.bytes.end());
            }
        } else if (is_list && kind == 'l') {
            a.data = point_list(token, what);
        } else {
            fail(expected);
        }
        return a;
    }

    std::vector<uint8_t> point_list(std::string_view token, const std::string& what) const {
        std::string_view body = token.substr(1, token.size() - 2);
        std::vector<uint8_t> out;
        size_t count = 0;
        while (true) {
            const size_t comma = body.find(',');
            std::string_view item = body.substr(0, comma);
            while (!item.empty() && blank(item.front())) item.remove_prefix(1);
            while (!item.empty() && blank(item.back())) item.remove_suffix(1);
            if (item.empty()) {
                if (comma == std::string_view::npos && count == 0) break;  // []
                fail(what + ": empty item in point list");
            }
            const uint16_t v = word(item, what + ", point list item " + std::to_string(count));
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
            ++count;
            if (comma == std::string_view::npos) break;
            body.remove_prefix(comma + 1);
        }
        if (count % 2 != 0) fail(what + ": point list has an odd count of numbers (" + std::to_string(count) + ")");
        return out;
    }

    Action call(const std::vector<std::string_view>& t) const {
        Call c;
        if (t[0] == "slot") {
            if (t.size() < 2) fail("slot needs a slot number 0..51");
            const std::optional<int64_t> n = parse_integer(t[1]);
            if (!n || *n < 0 || *n >= frame::kSlotCount)
                fail("slot number must be 0..51, got " + quoted(t[1]));
            c.slot = int(*n);
            c.raw = true;
            // The words must be what the slot's RETF n removes, or the host's stack comes back unbalanced.
            const size_t words = frame::kEntryTable[size_t(c.slot)].arg_bytes / 2, given = t.size() - 2;
            if (given != words)
                fail("slot " + std::to_string(c.slot) + " takes " + std::to_string(words) + " word" +
                     (words == 1 ? "" : "s") + ", " + std::to_string(given) + " given");
            for (size_t i = 2; i < t.size(); ++i)
                c.args.push_back(argument(t[i], 'w', "slot " + std::to_string(c.slot) + " word " + std::to_string(i - 1)));
            return c;
        }
        const std::optional<int> slot = frame::slot_by_name(t[0]);
        if (!slot) fail("unknown entry " + quoted(t[0]));
        c.slot = *slot;
        const frame::EntrySpec& e = frame::kEntryTable[size_t(c.slot)];
        const size_t given = t.size() - 1;
        if (given != e.args.size()) {
            std::string kinds;
            for (char k : e.args) kinds += (kinds.empty() ? "" : ", ") + kind_description(k);
            fail(std::string(e.name) + " takes " + std::to_string(e.args.size()) + " argument" +
                 (e.args.size() == 1 ? "" : "s") + (kinds.empty() ? "" : " (" + kinds + ")") + ", " +
                 std::to_string(given) + " given");
        }
        for (size_t i = 0; i < given; ++i)
            c.args.push_back(argument(t[i + 1], e.args[i], std::string(e.name) + " argument " + std::to_string(i + 1)));
        return c;
    }

    PeekDirective peek(std::string_view where, std::string_view count) const {
        PeekDirective p;
        const size_t colon = where.find(':');
        if (colon == std::string_view::npos) fail("@peek: expected SEG:OFF, display:OFF, workbuf:OFF or zoommap:OFF");
        const std::string_view base = where.substr(0, colon);
        p.offset = hex_word(where.substr(colon + 1), "@peek offset");
        if (base == "display") p.base = PeekDirective::Base::Display;
        else if (base == "workbuf") p.base = PeekDirective::Base::WorkBuffer;
        else if (base == "zoommap") p.base = PeekDirective::Base::ZoomMap;
        else p.segment = hex_word(base, "@peek segment");
        const std::optional<int64_t> n = parse_integer(count);
        if (!n || *n < 1 || *n > int64_t(kMaxPeek)) fail("@peek: byte count must be 1..65536, got " + quoted(count));
        p.count = uint32_t(*n);
        return p;
    }

    Action directive(const std::vector<std::string_view>& t) const {
        const std::string_view d = t[0];
        auto arity = [&](size_t n, const char* usage) {
            if (t.size() != n + 1) fail(std::string(d) + ": usage: " + usage);
        };
        if (d == "@load") {
            arity(1, "@load MARKER");
            return LoadDirective{word(t[1], "@load marker")};
        }
        if (d == "@state") {
            arity(0, "@state");
            return StateDirective{};
        }
        if (d == "@console") {
            arity(0, "@console");
            return ConsoleDirective{};
        }
        if (d == "@peek") {
            arity(2, "@peek WHERE N");
            return peek(t[1], t[2]);
        }
        fail("unknown directive " + quoted(d));
    }

private:
    std::string_view name_;
    int line_;
};

}  // namespace

ScriptError::ScriptError(std::string_view file, int line, const std::string& message)
    : std::runtime_error(std::string(file) + ":" + std::to_string(line) + ": " + message), line_(line) {}

Script parse_script(std::string_view text, std::string_view name) {
    Script script;
    script.name = std::string(name);
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const Parser parser(name, line_number);
        if (line.find('\0') != std::string_view::npos) parser.fail("NUL byte in line");
        const Tokens tokens = tokenize(line);
        if (!tokens.error.empty()) parser.fail(tokens.error);
        if (tokens.items.empty()) continue;
        const bool is_directive = tokens.items[0].starts_with("@");
        script.steps.push_back({line_number, is_directive ? parser.directive(tokens.items) : parser.call(tokens.items)});
    }
    return script;
}

std::vector<std::string> out_keys(std::string_view entry, char kind, size_t out_index) {
    if (kind == 'r') return {"report_offset", "report_segment", "report_bytes"};
    if (entry == "get_extent") return {out_index == 0 ? "max_x" : "max_y"};
    if (kind == 'b') return {"status"};
    if (entry == "open_display" || entry == "attach_display") return {"work_segment"};
    return {"out" + std::to_string(out_index)};
}

}  // namespace cpt::cptdraw
