// DOS programs using the keyboard, the mouse, the timer and the console,
// played input files on the Machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cptdrv/dos/machine.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    dos::Outcome outcome;
    std::string console;
};

ProgramRun run(const std::string& program, const std::string& input, std::vector<std::string> args = {},
               dos::MachineOptions options = {}) {
    std::ifstream in(fs::path(CPT_DOS_PROGRAMS) / program, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::istringstream text(input);
    std::ostringstream console;
    options.input = dos::parse_input_file(text, "input");
    options.console = &console;
    options.max_instructions = 20'000'000;
    dos::Machine machine(dos::DosFiles(CPT_DOS_PROGRAMS, CPT_DRIVER_IMAGE), options);
    machine.load(bytes, "C:\\" + program, args);
    ProgramRun r;
    r.outcome = machine.run();
    r.console = console.str();
    return r;
}

const char* const kKeys =
    "key a\nkey B\nkey F1\nkey Shift+F1\nkey Up\nkey Ctrl+Up\nkey F11\nwait 500\nkey Enter\nkey Esc\n";

TEST(DevicePrograms, KeysReachInt16hAsTheBiosGivesThem) {
    const ProgramRun plain = run("KEYS.COM", kKeys);
    EXPECT_TRUE(plain.outcome.exited) << plain.outcome.message;
    // The first key was there before the program; each later one came while it waited.
    EXPECT_EQ(plain.console, "1E61/00 -3042/02 -3B00/00 -5400/02 -4800/00 -1C0D/00 -011B/00 ");
    const ProgramRun enhanced = run("KEYS.COM", kKeys, {"x"});
    EXPECT_EQ(enhanced.console, "1E61/00 -3042/02 -3B00/00 -5400/02 -48E0/00 -8DE0/04 -8500/00 -1C0D/00 -011B/00 ");
}

TEST(DevicePrograms, AWaitForAKeyThatCannotComeStopsAtOnce) {
    const ProgramRun r = run("KEYS.COM", "key a\nwait 3600000\nkey b\n");
    EXPECT_FALSE(r.outcome.exited);
    EXPECT_EQ(r.console, "1E61/00 -3062/00 -");
    EXPECT_EQ(r.outcome.message.rfind("input ended while the program waited for a key at ", 0), 0u)
        << r.outcome.message;
    // The hour of waiting passed as virtual time, not as instructions.
    EXPECT_LT(r.outcome.instructions, 20'000u);
}

TEST(DevicePrograms, PollingOnceTheInputHasEndedStopsAfterTheGrace) {
    dos::MachineOptions o;
    o.instructions_per_second = 100'000;  // a grace of a million instructions
    const uint64_t grace = o.instructions_per_second * dos::kPollGraceSeconds;
    struct Case {
        const char* tail;
        const char* input;
        const char* console;
        const char* waited_for;  // nullptr: the program ends with exit code `code`
        int code;
    };
    for (const Case& c : {
             Case{"k", "", "", "a key", 0},
             Case{"d", "", "", "a key", 0},
             Case{"m", "", "", "the mouse", 0},
             Case{"k", "wait 1000\nmouse 5 5\nwait 1000\n", "", "a key", 0},
             // Polls while an event is still to come do not count, however long they go on.
             Case{"k", "wait 20000\nkey x\n", "x", nullptr, 0},
             Case{"d", "wait 20000\nkey y\n", "y", nullptr, 0},
             Case{"m", "wait 20000\npress left\n", "m", nullptr, 0},
             // A program that watches the clock as it polls reaches its own timeout.
             Case{"t", "", "t", nullptr, 5},
         }) {
        SCOPED_TRACE(std::string(c.tail) + " " + c.input);
        const ProgramRun r = run("POLL.COM", c.input, {c.tail}, o);
        EXPECT_EQ(r.console, c.console);
        if (!c.waited_for) {
            EXPECT_TRUE(r.outcome.exited) << r.outcome.message;
            EXPECT_EQ(r.outcome.exit_code, c.code);
            continue;
        }
        EXPECT_FALSE(r.outcome.exited);
        EXPECT_EQ(r.outcome.message.rfind(
                      std::string("input ended while the program waited for ") + c.waited_for + " at ", 0),
                  0u)
            << r.outcome.message;
        EXPECT_GE(r.outcome.instructions, grace);
        EXPECT_LT(r.outcome.instructions, grace + 3 * o.instructions_per_second);
    }
}

TEST(DevicePrograms, TimerTicksReachAHookedInt1ChOnlyWithInterruptsOn) {
    const ProgramRun r = run("TICKS.COM", "");
    ASSERT_TRUE(r.outcome.exited) << r.outcome.message;
    // none masked, 18 in all; tick count 18; 00:00:00 and 1990-01-01 from the BIOS
    // clock; Monday 1990-01-01 and 00:00:00.98 from DOS.
    const char* const expected = "0000 0012 0000 0012 00 0000 0000 1990 0101 07C6 0101 01 0000 0062 ";
    EXPECT_EQ(r.console, expected);
    dos::MachineOptions faster;
    faster.instructions_per_second = 3'000'000;  // the same virtual times at another pace
    EXPECT_EQ(run("TICKS.COM", "", {}, faster).console, expected);
    dos::MachineOptions later;
    later.clock_start = *dos::parse_moment("2024-02-29T23:59:59");
    const ProgramRun m = run("TICKS.COM", "", {}, later);
    // Past midnight the count starts again (the loop waits for its low word to come
    // round, 194 ticks: 00:00:09.65 on Friday 2024-03-01).
    EXPECT_EQ(m.console, "0000 00C2 0000 00B2 01 0000 0900 2024 0301 07E8 0301 05 0000 0941 ");
}

TEST(DevicePrograms, MouseHandlerIsFarCalledWithTheEventsState) {
    const ProgramRun r =
        run("MOUSE.COM", "wait 100\nmouse 10 20\npress left\nmouse 30 40\nrelease left\nmouse 900 -4\nkey Esc\n");
    ASSERT_TRUE(r.outcome.exited) << r.outcome.message;
    EXPECT_EQ(r.console,
              "FFFF 0003\r\n"
              "0000 02CF 0000\r\n"                  // state: clamped to 719, 0
              "0000 0001 000A 0014\r\n"             // one press of the left button, at 10, 20
              "0167 FD28\r\n"                       // motion: 360 -> 719 across, 364 -> 0 down (x2)
              "0001 0000 000A 0014 FEA2 FD50 \r\n"  // moved, mickeys since the reset
              "0002 0001 000A 0014 FEA2 FD50 \r\n"  // left pressed
              "0001 0001 001E 0028 FEB6 FD78 \r\n"
              "0004 0000 001E 0028 FEB6 FD78 \r\n"  // left released
              "0001 0000 02CF 0000 0167 FD28 \r\n"
              "0063 0000");  // the range 0-99 moved it to 99
}

// A program that hooks int 09h hears each key as the keyboard sends it, a byte
// an interrupt, with its modifiers around it; the BIOS's handler, chained to,
// still puts the strokes into its buffer for int 16h.
TEST(DevicePrograms, HookedKeyboardInterruptHearsTheKeysBytes) {
    const ProgramRun r = run("KEYIRQ.COM", "wait 100\nkey F1\nkey Ctrl+Left\nkey A\nkey Esc\n");
    ASSERT_TRUE(r.outcome.exited) << r.outcome.message;
    EXPECT_EQ(r.console,
              "3B00 7300 1E41 011B "
              "3BBB"          // F1 down and up
              "1DE04BE0CB9D"  // Ctrl, then the gray Left after E0h each way
              "2A1E9EAA"      // Shift around the a key
              "0181");        // Esc
}

const char* const kConsoleInput =
    "key a\nkey Ctrl+c\nkey b\nkey c\ntype \"hellp\"\nkey Backspace\ntype \"o world\"\nkey Enter\nwait 1000\nkey z\n";

TEST(DevicePrograms, ConsoleInputEditsLinesAndAnswersCtrlC) {
    const ProgramRun hooked = run("CONSOLE.COM", kConsoleInput, {"h"});
    ASSERT_TRUE(hooked.outcome.exited) << hooked.outcome.message;
    // ^C echoed, the handler's IRET starts the read again; 0Ah echoes, rubs out,
    // beeps past the buffer; then nothing waits (0Bh 00h, 06h ZF) until z.
    EXPECT_EQ(hooked.console, "[a]^C\r\n[b][c]hellp\b \bo w\a\a\a\a\r07 hello w 00 Z z 01");
    const ProgramRun plain = run("CONSOLE.COM", kConsoleInput);
    EXPECT_TRUE(plain.outcome.exited);  // DOS's own int 23h ends the program
    EXPECT_EQ(plain.outcome.exit_code, 0);
    EXPECT_EQ(plain.console, "[a]^C\r\n");
    // Ctrl-Break, seen by the next read that checks: the same ^C and int 23h.
    const ProgramRun broken = run("CONSOLE.COM", "key a\nkey Ctrl+Break\nwait 100\nkey b\n", {"h"});
    EXPECT_EQ(broken.console, "[a]^C\r\n[b]");
}

// A child ended by Ctrl-C (DOS's own int 23h) returns to its parent, which 4Dh tells so in AH.
TEST(DevicePrograms, CtrlCEndsAChildNotItsParent) {
    for (const auto& [input, output] :
         {std::pair{"key a\n", "break: 4Dh 0061\r\n"}, std::pair{"key Ctrl+c\n", "^C\r\nbreak: 4Dh 0100\r\n"}}) {
        SCOPED_TRACE(input);
        const ProgramRun r = run("CEXEC.COM", input, {"break"});
        ASSERT_TRUE(r.outcome.exited) << r.outcome.message;
        EXPECT_EQ(r.outcome.exit_code, 0);
        EXPECT_EQ(r.console, output);
    }
}

TEST(DevicePrograms, ConsoleReadsThroughHandleZeroAreEditedLines) {
    // CFILTER.COM copies standard input in upper case; a line starting with Ctrl-Z ends it.
    const ProgramRun r =
        run("CFILTER.COM", "type \"abx\"\nkey Backspace\ntype \"c\"\nkey Enter\nkey Ctrl+z\nkey Enter\n");
    ASSERT_TRUE(r.outcome.exited) << r.outcome.message;
    EXPECT_EQ(r.console, "abx\b \bc\r\nABC\r\n^Z\r\n1 lines, 4 bytes\r\n");  // the C library reads CR LF as one byte
}

TEST(DevicePrograms, SameProgramAndInputGiveTheSameRun) {
    const std::string input = "wait 100\nmouse 10 20\nclick left\nkey a\nkey Esc\n";
    const ProgramRun a = run("MOUSE.COM", input), b = run("MOUSE.COM", input);
    EXPECT_EQ(a.console, b.console);
    EXPECT_EQ(a.outcome.instructions, b.outcome.instructions);
}

}  // namespace
}  // namespace cpt::test
