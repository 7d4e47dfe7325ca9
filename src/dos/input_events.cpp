#include "cptdrv/dos/input_events.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace cpt::dos {

namespace {

constexpr int kMaxCoordinate = 32767;

const char* button_name(MouseButton b) {
    switch (b) {
    case MouseButton::Left: return "left";
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
    }
    return "left";
}

std::optional<MouseButton> parse_button(const std::string& s) {
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        if (s == button_name(b)) return b;
    return std::nullopt;
}

// A word of the file as a message quotes it: bytes other than printable ASCII
// as \xHH, so a binary file read by mistake shows as text; cut short when long.
std::string quoted(const std::string& word) {
    constexpr size_t kShown = 40;
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + (word.size() > kShown ? "...'" : "'");
}

std::optional<int64_t> parse_integer(const std::string& s) {
    int64_t v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end || s.empty() || s[0] == '+') return std::nullopt;
    return v;
}

// Words split at blanks; a word starting with " runs to the closing ".
struct Line {
    std::vector<std::string> words;
    bool quoted_last = false;
};

class Parser {
public:
    Parser(const std::string& file) : file_(file) {}

    std::vector<TimedEvent> parse(std::istream& in) {
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            parse_line(text);
        }
        return std::move(events_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw InputFileError(file_ + ":" + std::to_string(line_), message);
    }

    void add(const InputEvent& e) {
        uint64_t at = 0;
        if (!events_.empty()) at = events_.back().at_ms + (waited_ ? std::max<uint64_t>(waits_, 1) : kEventGapMs);
        else at = waits_;
        events_.push_back({at, e});
        waits_ = 0;
        waited_ = false;
    }

    void parse_line(const std::string& text) {
        size_t i = 0;
        auto blank = [&](size_t at) { return at < text.size() && (text[at] == ' ' || text[at] == '\t'); };
        while (blank(i)) ++i;
        if (i == text.size() || text[i] == '#') return;
        size_t end = i;
        while (end < text.size() && !blank(end)) ++end;
        const std::string verb = text.substr(i, end - i);
        i = end;
        while (blank(i)) ++i;
        if (verb == "type") return parse_type(text, i);
        std::vector<std::string> args;
        while (i < text.size()) {
            if (text[i] == '#') break;  // a trailing comment
            size_t e = i;
            while (e < text.size() && !blank(e)) ++e;
            args.push_back(text.substr(i, e - i));
            i = e;
            while (blank(i)) ++i;
        }
        auto want = [&](size_t n, const char* form) {
            if (args.size() != n) fail(quoted(verb) + " wants " + form);
        };
        if (verb == "key") {
            // "key #" names the key: a comment cannot follow a key on its line.
            if (args.empty() && text.find('#', end) != std::string::npos) args.push_back("#");
            want(1, "one key name");
            const std::optional<KeyStroke> k = key_by_name(args[0]);
            if (!k) fail("unknown key " + quoted(args[0]));
            add({InputEvent::Kind::Key, *k, 0, 0, MouseButton::Left});
        } else if (verb == "mouse") {
            want(2, "X and Y");
            const std::optional<int64_t> x = parse_integer(args[0]), y = parse_integer(args[1]);
            if (!x || !y || *x < -kMaxCoordinate || *x > kMaxCoordinate || *y < -kMaxCoordinate || *y > kMaxCoordinate)
                fail("mouse wants two whole numbers between -32767 and 32767, got " + quoted(args[0] + " " + args[1]));
            add({InputEvent::Kind::Move, {}, int(*x), int(*y), MouseButton::Left});
        } else if (verb == "press" || verb == "release" || verb == "click") {
            want(1, "left, right or middle");
            const std::optional<MouseButton> b = parse_button(args[0]);
            if (!b) fail("unknown button " + quoted(args[0]) + " (left, right or middle)");
            if (verb != "release") add({InputEvent::Kind::Press, {}, 0, 0, *b});
            if (verb != "press") add({InputEvent::Kind::Release, {}, 0, 0, *b});
        } else if (verb == "wait") {
            want(1, "a number of milliseconds");
            const std::optional<int64_t> ms = parse_integer(args[0]);
            if (!ms || *ms < 0 || uint64_t(*ms) > kMaxWaitMs)
                fail("wait wants milliseconds from 0 to " + std::to_string(kMaxWaitMs) + ", got " + quoted(args[0]));
            waits_ += uint64_t(*ms);
            waited_ = true;
        } else {
            fail("unknown event " + quoted(verb) + " (key, type, mouse, press, release, click, wait)");
        }
    }

    void parse_type(const std::string& text, size_t i) {
        if (i >= text.size() || text[i] != '"') fail("'type' wants \"TEXT\"");
        std::string chars;
        size_t j = i + 1;
        for (;; ++j) {
            if (j >= text.size()) fail("'type' text has no closing \"");
            if (text[j] == '"') break;
            if (text[j] == '\\') {
                if (j + 1 >= text.size() || (text[j + 1] != '"' && text[j + 1] != '\\'))
                    fail("in 'type' text, \\ is followed by \" or \\ only");
                ++j;
            }
            chars.push_back(text[j]);
        }
        for (++j; j < text.size() && (text[j] == ' ' || text[j] == '\t'); ++j) {
        }
        if (j < text.size() && text[j] != '#') fail("'type' wants nothing after its text");
        if (chars.empty()) fail("'type' text is empty");
        for (char c : chars) {
            const std::optional<KeyStroke> k = key_for_char(c);
            if (!k) fail("no key types the character " + std::to_string(unsigned(uint8_t(c))));
            add({InputEvent::Kind::Key, *k, 0, 0, MouseButton::Left});
        }
    }

    std::string file_;
    int line_ = 0;
    std::vector<TimedEvent> events_;
    uint64_t waits_ = 0;
    bool waited_ = false;
};

}  // namespace

std::vector<TimedEvent> parse_input_file(std::istream& in, const std::string& file_name) {
    return Parser(file_name).parse(in);
}

void write_input_file(std::ostream& out, const std::vector<TimedEvent>& events) {
    uint64_t last = 0;
    bool first = true;
    for (const TimedEvent& t : events) {
        uint64_t gap = t.at_ms - std::min(t.at_ms, last);
        // The gap alone follows an event with no wait; the first event comes after its waits alone.
        if (first ? gap != 0 : gap != kEventGapMs) {
            for (; gap > kMaxWaitMs; gap -= kMaxWaitMs) out << "wait " << kMaxWaitMs << '\n';
            out << "wait " << gap << '\n';
        }
        const InputEvent& e = t.event;
        switch (e.kind) {
        case InputEvent::Kind::Key: out << "key " << e.key.name << '\n'; break;
        case InputEvent::Kind::Move: out << "mouse " << e.x << ' ' << e.y << '\n'; break;
        case InputEvent::Kind::Press: out << "press " << button_name(e.button) << '\n'; break;
        case InputEvent::Kind::Release: out << "release " << button_name(e.button) << '\n'; break;
        }
        last = t.at_ms;
        first = false;
    }
}

}  // namespace cpt::dos
