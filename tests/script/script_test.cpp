// The parsed form of a script: steps, their arguments as the host passes
// them, and where the tokenizer splits a line.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/script/script.h"

namespace cpt::test {
namespace {

using namespace std::string_literals;
using script::ArgumentForm;
using script::StepKind;

std::vector<uint8_t> bytes(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

// The error text of parsing `text`, or "" when it parses.
std::string error_of(const std::string& text) {
    try {
        script::parse_script(text, "t.cpt");
    } catch (const script::ScriptError& e) {
        return e.what();
    }
    return "";
}

// The first line of that text: the error of the first bad line.
std::string first_error_of(const std::string& text) {
    const std::string e = error_of(text);
    return e.substr(0, e.find('\n'));
}

// Data of many calls shares one arena: each argument must still see its own bytes.
TEST(Script, EachArgumentKeepsItsFormValueAndBytes) {
    const std::string text =
        "open_display _ 2 _\n"
        "text_pstr \"ab\" -1 0x10   # comment\n"
        "\n"
        "plot_points 2 [1,2, 3 ,-4]\n"
        "text_cstr 5 \"x\\ty\" 7 8\n"
        "draw_bitmap bytes:A5FF 1 2 3 4 7 0 7\n"
        "slot 44 1 2 3 4\n"
        "@load 0xA55B\n"
        "@peek 1234:00ff 16\n";
    const script::Script s = script::parse_script(text, "t.cpt");
    const auto& steps = s.steps();
    ASSERT_EQ(steps.size(), 8u);

    EXPECT_EQ(steps[0].line, 1u);
    EXPECT_EQ(steps[0].kind, StepKind::Call);
    EXPECT_EQ(s.argument(steps[0], 0).form, ArgumentForm::Out);
    EXPECT_EQ(s.argument(steps[0], 0).out_bytes, 2);
    EXPECT_EQ(s.argument(steps[0], 1).word, 2);
    EXPECT_EQ(s.argument(steps[0], 2).out_bytes, 1);

    EXPECT_EQ(steps[1].line, 2u);
    EXPECT_EQ(bytes(s.argument(steps[1], 0).data), (std::vector<uint8_t>{2, 'a', 'b'}));
    EXPECT_EQ(s.argument(steps[1], 1).word, 0xFFFF);
    EXPECT_EQ(s.argument(steps[1], 2).word, 0x10);

    EXPECT_EQ(steps[2].line, 4u);
    EXPECT_EQ(bytes(s.argument(steps[2], 1).data), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 0xFC, 0xFF}));
    EXPECT_EQ(bytes(s.argument(steps[3], 1).data), (std::vector<uint8_t>{'x', '\t', 'y', 0}));
    EXPECT_EQ(bytes(s.argument(steps[4], 0).data), (std::vector<uint8_t>{0xA5, 0xFF}));
    EXPECT_EQ(s.argument(steps[4], 7).word, 7);

    EXPECT_EQ(steps[5].kind, StepKind::RawCall);
    EXPECT_EQ(steps[5].slot, 44);
    ASSERT_EQ(steps[5].count, 4);
    EXPECT_EQ(s.argument(steps[5], 3).kind, 'w');
    EXPECT_EQ(s.argument(steps[5], 3).word, 4);

    EXPECT_EQ(steps[6].kind, StepKind::Load);
    EXPECT_EQ(s.marker(steps[6]), 0xA55B);
    const script::PeekDirective p = s.peek(steps[7]);
    EXPECT_EQ(p.base, script::PeekDirective::Base::Absolute);
    EXPECT_EQ(p.segment, 0x1234);
    EXPECT_EQ(p.offset, 0x00FF);
    EXPECT_EQ(p.count, 16u);
}

// Token ends found eight characters at a time must agree with the plain rule:
// a blank, a line end or '#' ends a token, nothing else does.
TEST(Script, TokensEndAtBlanksLineEndsAndCommentsOnly) {
    struct Case {
        std::string line;
        uint16_t last_word;
    };
    const std::vector<Case> cases{
        {"fill_rect 1 2 3 4#comment", 4}, {"fill_rect\t1\t2\t3\t0x0000000000000004\r", 4},
        {"fill_rect 1 2 3 65535", 65535}, {"fill_rect 1 2 3 -0000000000000001", 0xFFFF},
        {"fill_rect 1 2 3 00000007 ", 7}, {"fill_rect 1 2 3 000000007 ", 7},
        {"fill_rect 1 2 3 0 ", 0},        {"fill_rect 1 2 3 4", 4},  // the text ends inside the last token
    };
    for (const Case& c : cases) {
        const script::Script s = script::parse_script(c.line, "t.cpt");
        ASSERT_EQ(s.steps().size(), 1u) << c.line;
        EXPECT_EQ(s.argument(s.steps()[0], 3).word, c.last_word) << c.line;
    }
    for (const std::string token : {"65536", "99999999", "12a4", "1-2", ":0", "9/"}) {
        const std::string error = error_of("fill_rect 1 2 3 " + token + " \n");
        EXPECT_NE(error.find("argument 4 (y2): "), std::string::npos) << token << ": " << error;
    }
    // A control character that is not a blank belongs to its token, at any place in an eight-byte run.
    for (size_t at = 0; at < 10; ++at) {
        std::string token = "1234567890";
        token[at] = '\x01';
        std::string shown = "'";
        shown += token.substr(0, at);
        shown += "\\x01";
        EXPECT_NE(error_of("fill_rect 1 2 3 " + token + "\n").find(shown), std::string::npos) << at;
    }
}

// Lines of short decimals take a quicker path than the rest; written in hex,
// the same values go the general way. Both must give the same steps.
TEST(Script, DecimalAndHexWordsGiveTheSameSteps) {
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* const entries[] = {"line", "fill_rect", "move_to", "get_zoom", "set_clip", "grid_offset"};
    std::string decimal, hex;
    for (int i = 0; i < 400; ++i) {
        const char* entry = entries[next(6)];
        const auto& e = frame::kEntryTable[size_t(*frame::slot_by_name(entry))];
        std::string d = next(4) == 0 ? "\t" : "", h = d;
        d += entry;
        h += entry;
        for (size_t a = 0; a < e.args.size(); ++a) {
            const unsigned v = next(5) == 0 ? 65535 - next(3) : next(100000) % 65536;
            const std::string blank = next(3) == 0 ? " \t " : " ";
            d += blank + std::to_string(v);
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%X", v);
            h += blank + buf;
        }
        const std::string tail = next(4) == 0 ? "  # c\n" : next(3) == 0 ? "\r\n" : "\n";
        decimal += d + tail;
        hex += h + tail;
        if (next(10) == 0) decimal += "\n", hex += "\n";
    }
    decimal += "line 1 2 3 4";  // the last line without its line end
    hex += "line 1 2 3 0x4";
    const script::Script a = script::parse_script(decimal, "d.cpt"), b = script::parse_script(hex, "h.cpt");
    ASSERT_EQ(a.steps().size(), b.steps().size());
    for (size_t i = 0; i < a.steps().size(); ++i) {
        const script::Step &x = a.steps()[i], &y = b.steps()[i];
        ASSERT_EQ(x.line, y.line) << i;
        ASSERT_EQ(x.slot, y.slot) << i;
        ASSERT_EQ(x.count, y.count) << i;
        for (size_t k = 0; k < x.count; ++k) EXPECT_EQ(a.argument(x, k).word, b.argument(y, k).word) << i << " " << k;
    }
}

// What parsing a text gives, in a form two parses can be compared by: the
// error text, or each step with its arguments.
std::string parsed_form(const std::string& text) {
    script::Script s;
    try {
        s = script::parse_script(text, "t.cpt");
    } catch (const script::ScriptError& e) {
        return std::string("error ") + e.what();
    }
    std::ostringstream out;
    for (const script::Step& step : s.steps()) {
        out << step.line << ':' << int(step.kind) << '/' << int(step.slot);
        if (step.kind == StepKind::Load) out << ' ' << s.marker(step);
        if (step.kind == StepKind::Call || step.kind == StepKind::RawCall) {
            for (size_t i = 0; i < step.count; ++i) {
                const script::Argument a = s.argument(step, i);
                out << ' ' << int(a.form) << a.kind << a.word << '/' << a.out_bytes;
                for (uint8_t b : a.data) out << '.' << int(b);
            }
        }
        out << '\n';
    }
    return out.str();
}

// Lines of words take one of two quick ways when the text goes on for a few
// dozen bytes after them: a call with one space before each short decimal is
// read from one 32-byte look, one with a blank in front is read a token at a
// time; with a '#' right after its last character the same line goes the
// general way, as it does at the very end of the text. Over random lines,
// most of them such calls and the rest near misses, every way must give the
// same steps or the same error.
TEST(Script, QuickAndGeneralPathsAgreeOnRandomLines) {
    uint32_t seed = 2024;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char* const names[] = {"line", "fill_rect", "invert_rect", "get_zoom",  "set_colour",
                                 "oval", "thick_arc", "wide_line",   "text_cstr", "slot",
                                 "lin",  "line_rel",  "set_clip",    "@load",     "reserved_entry"};
    const std::string odd_tokens[] = {"65535",
                                      "65536",
                                      "99999",
                                      "00012",
                                      "-1",
                                      "0x1F",
                                      "1a",
                                      "_",
                                      "\"s\"",
                                      "1#c",
                                      "#c",
                                      "",
                                      "\t",
                                      "\r",
                                      "\xE9",
                                      "9999 ",
                                      "1\x01"
                                      "2"};
    const uint32_t kBelow[] = {800, 10000, 70000};  // one to three, four and five digits
    // Digits after the line: a quick way that read past its line would find numbers there.
    const std::string comment_line = "#0123456789012345678901234567890123456789012345678901234567890\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string name = names[next(std::size(names))];
        const std::optional<int> slot = frame::slot_by_name(name);
        const size_t args = slot ? frame::kEntryTable[size_t(*slot)].args.size() : next(5);
        const size_t given = next(8) == 0 ? args + next(3) - 1 : args;
        std::string line = name;
        for (size_t a = 0; a < given && a < 12; ++a) {
            line += next(20) == 0 ? "  " : " ";
            if (next(6) == 0) line += odd_tokens[next(std::size(odd_tokens))];
            else line += std::string(next(4) == 0 ? next(3) : 0, '0') + std::to_string(next(kBelow[next(3)]));
        }
        const std::string general = parsed_form(line + "#\n" + comment_line);
        EXPECT_EQ(parsed_form(line + "\n" + comment_line), general) << line;
        EXPECT_EQ(parsed_form(" " + line + "\n" + comment_line), general) << line;
        EXPECT_EQ(parsed_form(line), general) << line;
    }
}

// LF, CR LF and a CR alone all end a line, and count as one line end each.
TEST(Script, EveryFormOfLineEndGivesTheSameLines) {
    for (const std::string& text : {"get_zoom\rget_colour\r\r@state\r"s, "get_zoom\r\nget_colour\n\r@state"s,
                                    "get_zoom\rget_colour\r\n\n@state\n"s}) {
        SCOPED_TRACE(text);
        const script::Script s = script::parse_script(text, "t.cpt");
        ASSERT_EQ(s.steps().size(), 3u);
        EXPECT_EQ(s.steps()[0].line, 1u);
        EXPECT_EQ(s.steps()[1].line, 2u);
        EXPECT_EQ(s.steps()[2].line, 4u);
    }
    EXPECT_EQ(error_of("get_zoom\r\rget_zoom 1\r"), "t.cpt:3: get_zoom takes 0 arguments, 1 given");
    EXPECT_EQ(first_error_of("text_pstr \"a\rb\" 1 2\r"), "t.cpt:1: unterminated string");
}

// A suggestion is looked for only among names a word could be near: a long
// unknown name (a megabyte once took 0.6 s, and 100 MB a minute) gets none.
TEST(Script, DidYouMeanOnlyForNamesThatCouldBeNear) {
    EXPECT_EQ(error_of("fil_rect 1 2 3 4\n"), "t.cpt:1: unknown entry 'fil_rect'; did you mean 'fill_rect'?");
    EXPECT_EQ(error_of("text_cstr_sized_rel_x 1\n"),
              "t.cpt:1: unknown entry 'text_cstr_sized_rel_x'; did you mean 'text_cstr_sized_rel'?");
    const std::string long_name(1 << 20, 'a');
    EXPECT_EQ(error_of(long_name + "\n"), "t.cpt:1: unknown entry '" + std::string(40, 'a') + "...'");
}

TEST(Script, ABadLineIsNamedByItsNumberAndNulBytesAreFoundOnTheirLine) {
    EXPECT_EQ(first_error_of("get_zoom\nget_zoom 1\nget\0zoom\n"s), "t.cpt:2: get_zoom takes 0 arguments, 1 given");
    EXPECT_EQ(first_error_of("get_zoom\n# a \0 in a comment\nbogus\n"s), "t.cpt:2: NUL byte in line");
    EXPECT_EQ(error_of("get_zoom\n\nget_zoom \0"s), "t.cpt:3: NUL byte in line");
    std::string many;
    for (int i = 0; i < 3000; ++i) many += i % 3 ? "get_zoom\n" : "\n";
    EXPECT_EQ(error_of(many + "\0"s), "t.cpt:3001: NUL byte in line");
    EXPECT_EQ(first_error_of("text_pstr \"a\nb\" 1 2\n"), "t.cpt:1: unterminated string");
    EXPECT_EQ(first_error_of("plot_points 1 [1,\n2]\n"), "t.cpt:1: unterminated point list (no closing ']')");
    EXPECT_EQ(error_of("text_pstr \"a\"b 1 2\n"), "t.cpt:1: text right after the closing quote");
    EXPECT_EQ(error_of("slot 44 1 2 3 4 5 6 7 8 9 10\n"), "t.cpt:1: slot 44 takes 4 words, 10 given");
}

// One parse names every bad line, each as FILE:LINE, and counts those past the bound.
TEST(Script, EveryBadLineIsReportedUpToTheBound) {
    try {
        script::parse_script("lin 1 2 3 4\nline 0 0 9 9\nline 1 2\n@peek\n", "t.cpt");
        FAIL() << "parsed";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "t.cpt:1: unknown entry 'lin'; did you mean 'line'?\n"
                  "t.cpt:3: line takes 4 arguments (x1, y1, x2, y2), 2 given\n"
                  "t.cpt:4: @peek: usage: @peek WHERE N");
        EXPECT_EQ(e.line(), 1);
        EXPECT_EQ(e.message(), "unknown entry 'lin'; did you mean 'line'?");
    }
    std::string many;
    for (size_t i = 0; i < script::kMaxReportedErrors + 3; ++i) many += "bogus\n";
    const std::string text = error_of(many);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(script::kMaxReportedErrors));
    EXPECT_TRUE(text.ends_with("t.cpt:20: unknown entry 'bogus'\n... and 3 more errors")) << text;
}

}  // namespace
}  // namespace cpt::test
