// The option parser every tool uses, and the wrapper that keeps exceptions
// inside main.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "standard_output.h"
#include "tool_main.h"

namespace cpt::test {
namespace {

using tools::CommandLine;
using tools::UsageError;

struct Parsed {
    std::string png, dump, error;
    bool paper = false;
    uint64_t count = 0;
    std::vector<std::string> operands;
};

Parsed parse(std::vector<std::string> args, bool options_first = false) {
    Parsed p;
    CommandLine cli("tool", "[options] FILE", "About.\n");
    cli.value("--png", "FILE", "a picture", p.png)
        .flag("--paper", "black on white", p.paper)
        .needs("--paper", "--png")
        .value("--count", "N", "how many",
               [&](const std::string& v) { p.count = tools::parse_count("--count", v, 1, 9); })
        .value("--dump", "FILE", "a dump", p.dump);
    if (options_first) cli.options_before_operands();
    std::vector<const char*> argv{"tool"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
        EXPECT_TRUE(cli.parse(int(argv.size()), argv.data(), p.operands));
    } catch (const UsageError& e) {
        p.error = e.what();
    }
    return p;
}

TEST(CommandLine, ValuesFlagsAndOperands) {
    Parsed p = parse({"a", "--png", "x.png", "--paper", "--count=0x7", "-", "--dump=d"});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.png, "x.png");
    EXPECT_TRUE(p.paper);
    EXPECT_EQ(p.count, 7u);
    EXPECT_EQ(p.dump, "d");
    EXPECT_EQ(p.operands, (std::vector<std::string>{"a", "-"}));

    // "--" ends the options; a program's own options stay its own.
    EXPECT_EQ(parse({"--", "--png", "x"}).operands, (std::vector<std::string>{"--png", "x"}));
    p = parse({"PROG.COM", "--png", "x"}, true);
    EXPECT_EQ(p.png, "");
    EXPECT_EQ(p.operands, (std::vector<std::string>{"PROG.COM", "--png", "x"}));
}

TEST(CommandLine, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown option '--bogus'"},
             {{"--bogus=1"}, "unknown option '--bogus'"},
             {{"-x"}, "unknown option '-x'"},
             // A near miss is named; "-x" is near nothing.
             {{"--pn", "x"}, "unknown option '--pn'; did you mean '--png'?"},
             {{"-dump", "x"}, "unknown option '-dump'; did you mean '--dump'?"},
             {{"--hlep"}, "unknown option '--hlep'; did you mean '--help'?"},
             {{"---"}, "unknown option '---'"},
             {{"--png"}, "option '--png' needs a value (FILE)"},
             {{"--png="}, "option '--png' needs a value (FILE), got an empty one"},
             {{"--png", ""}, "option '--png' needs a value (FILE), got an empty one"},
             {{"--png", "a", "--png", "b"}, "option '--png' given twice"},
             {{"--paper=yes", "--png", "a"}, "option '--paper' takes no value"},
             {{"--paper"}, "option '--paper' does nothing without '--png'"},
             {{"--count", "10"}, "option '--count' wants a number from 1 to 9, got '10'"},
             {{"--count", "3x"}, "option '--count' wants a number from 1 to 9, got '3x'"},
             {{"--count", "-1"}, "option '--count' wants a number from 1 to 9, got '-1'"},
             {{"--count", "0x"}, "option '--count' wants a number from 1 to 9, got '0x'"},
         }) {
        EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
    }
    EXPECT_THROW(tools::parse_count("--n", "99999999999999999999", 0, UINT64_MAX), UsageError);
}

TEST(CommandLine, HelpListsEveryOptionInItsColumn) {
    bool flag = false;
    std::string value;
    CommandLine cli("tool", "[options] FILE", "Does a thing.\n");
    cli.flag("--a-rather-long-option-name", "first line\nsecond line", flag).value("--v", "X", "a value", value);
    cli.epilogue("exit status: 0\n").example("tool --v 1 f", "does it once");
    EXPECT_EQ(cli.help_text(),
              "usage: tool [options] FILE\n"
              "Does a thing.\n"
              "\n"
              "options:\n"
              "  --a-rather-long-option-name\n"
              "                          first line\n"
              "                          second line\n"
              "  --v X                   a value\n"
              "  -h, --help              show this text\n"
              "  --version               show the tool's and the driver's version\n"
              "\n"
              "exit status: 0\n"
              "\n"
              "examples:\n"
              "  tool --v 1 f\n"
              "      does it once\n");
}

TEST(RunTool, EveryExceptionBecomesAMessageAndAStatus) {
    struct Case {
        std::function<int()> body;
        int status;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {[] { return 7; }, 7, ""},
             {[]() -> int { throw UsageError("unknown option '--x'"); }, 2,
              "t: unknown option '--x'\nTry 't --help' for more information.\n"},
             {[]() -> int { throw tools::InputError("a.cpt", "Is a directory"); }, 2, "t: a.cpt: Is a directory\n"},
             {[]() -> int { throw std::runtime_error("disk gone"); }, 1, "t: disk gone\n"},
             {[]() -> int { throw std::bad_alloc(); }, 1, "t: out of memory\n"},
             {[]() -> int { throw 42; }, 1, "t: unexpected failure\n"},
         }) {
        ::testing::internal::CaptureStderr();
        const int status = tools::run_tool("t", c.body);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, c.status);
    }
}

// exit() in the middle of a tool's run (as Xlib calls it when the X server goes
// away) once crashed flushing std::cout through its destroyed buffer.
TEST(RunToolDeathTest, ExitDuringTheRunEndsCleanly) {
    EXPECT_EXIT(
        {
            tools::take_standard_output();
            std::cout << "written\n";
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

}  // namespace
}  // namespace cpt::test
