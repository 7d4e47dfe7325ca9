// The devices on their own: the key table, the BIOS key buffer, the virtual
// clock, the input file format and the mouse driver's services.
#include <gtest/gtest.h>

#include <sstream>

#include "cptdrv/dos/bios_data_area.h"
#include "cptdrv/dos/input_events.h"
#include "cptdrv/dos/keyboard.h"
#include "cptdrv/dos/mouse.h"
#include "cptdrv/dos/pc_ports.h"
#include "cptdrv/dos/virtual_clock.h"

namespace cpt::test {
namespace {

using dos::bda::kCtrl;
using dos::bda::kLeftShift;

TEST(KeyNames, GiveThePcBiosWords) {
    struct Case {
        const char* name;
        uint16_t code;
        uint8_t shift;
    };
    for (const Case& c : {
             Case{"a", 0x1E61, 0},
             Case{"A", 0x1E41, kLeftShift},
             Case{"B", 0x3042, kLeftShift},
             Case{"Shift+a", 0x1E41, kLeftShift},
             Case{"!", 0x0221, kLeftShift},
             Case{"Enter", 0x1C0D, 0},
             Case{"Esc", 0x011B, 0},
             Case{"Backspace", 0x0E08, 0},
             Case{"Tab", 0x0F09, 0},
             Case{"Shift+Tab", 0x0F00, kLeftShift},
             Case{"space", 0x3920, 0},
             Case{"F1", 0x3B00, 0},
             Case{"F10", 0x4400, 0},
             Case{"Shift+F1", 0x5400, kLeftShift},
             Case{"Ctrl+F1", 0x5E00, kCtrl},
             Case{"Alt+F10", 0x7100, dos::bda::kAlt},
             Case{"F11", 0x8500, 0},
             Case{"Shift+F12", 0x8800, kLeftShift},
             Case{"Ctrl+a", 0x1E01, kCtrl},
             Case{"Ctrl+Shift+a", 0x1E01, kCtrl | kLeftShift},
             Case{"Alt+a", 0x1E00, dos::bda::kAlt},
             Case{"Alt+1", 0x7800, dos::bda::kAlt},
             Case{"Ctrl+2", 0x0300, kCtrl},
             Case{"Ctrl+Enter", 0x1C0A, kCtrl},
             Case{"Up", 0x48E0, 0},
             Case{"PgDn", 0x51E0, 0},
             Case{"Ctrl+Left", 0x73E0, kCtrl},
             Case{"Alt+Del", 0xA300, dos::bda::kAlt},
             Case{"Ctrl+Break", 0x0000, kCtrl},
             Case{"+", 0x0D2B, kLeftShift},
         }) {
        SCOPED_TRACE(c.name);
        const std::optional<dos::KeyStroke> k = dos::key_by_name(c.name);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->code, c.code);
        EXPECT_EQ(k->shift, c.shift);
    }
    for (const char* bad : {"Ctrl+1", "Break", "Shift+Break", "Hyper+a", "F0", "F13", "", "ab", "Shift+"})
        EXPECT_FALSE(dos::key_by_name(bad)) << bad;
}

class KeyBuffer : public ::testing::Test {
protected:
    KeyBuffer() { keyboard.reset(); }
    void press(const char* name) { ASSERT_TRUE(keyboard.press(*dos::key_by_name(name))) << name; }
    platform::Memory memory;
    dos::Keyboard keyboard{memory};
};

TEST_F(KeyBuffer, LivesInTheBiosDataArea) {
    press("a");
    EXPECT_EQ(memory.read16(dos::bda::at(dos::bda::kBufferHead)), 0x1E);
    EXPECT_EQ(memory.read16(dos::bda::at(dos::bda::kBufferTail)), 0x20);
    EXPECT_EQ(memory.read16(dos::bda::at(0x1E)), 0x1E61);
    // A key a program puts there itself is read like any other.
    memory.write16(dos::bda::at(0x20), 0x3062);
    memory.write16(dos::bda::at(dos::bda::kBufferTail), 0x22);
    EXPECT_EQ(keyboard.next(true, true), 0x1E61);
    EXPECT_EQ(keyboard.next(true, true), 0x3062);
    EXPECT_FALSE(keyboard.next(true, true));
}

TEST_F(KeyBuffer, PlainReadsShowE0AsZeroAndPassByTheEnhancedKeys) {
    for (const char* k : {"F11", "Up", "Alt+Enter", "Ctrl+Left", "a"}) press(k);
    EXPECT_EQ(keyboard.next(false, false), 0x4800);  // a peek passes by F11, and takes it
    EXPECT_EQ(keyboard.next(false, true), 0x4800);
    EXPECT_EQ(keyboard.next(false, true), 0x7300);  // Alt+Enter dropped
    EXPECT_EQ(keyboard.next(false, true), 0x1E61);
    for (const char* k : {"F11", "Up", "Alt+Enter"}) press(k);
    EXPECT_EQ(keyboard.next(true, true), 0x8500);
    EXPECT_EQ(keyboard.next(true, true), 0x48E0);
    EXPECT_EQ(keyboard.next(true, true), 0x1C00);
}

TEST_F(KeyBuffer, HoldsFifteenKeysAndWrapsWithinItsBounds) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 15; ++i) press("a");
        EXPECT_FALSE(keyboard.press(*dos::key_by_name("b")));  // full: the BIOS beeps
        for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.next(true, true), 0x1E61);
        EXPECT_TRUE(keyboard.empty());
    }
    // Bounds that make no buffer: the default one's wrap, never a walk through memory.
    memory.write16(dos::bda::at(dos::bda::kBufferStart), 0x40);
    memory.write16(dos::bda::at(dos::bda::kBufferEnd), 0x40);
    memory.write16(dos::bda::at(dos::bda::kBufferHead), 0x3C);
    memory.write16(dos::bda::at(dos::bda::kBufferTail), 0x3C);
    press("c");
    EXPECT_EQ(memory.read16(dos::bda::at(dos::bda::kBufferTail)), 0x1E);
    EXPECT_EQ(keyboard.next(true, true), 0x2E63);
    // A tail off the buffer's words is never reached: the buffer holds nothing,
    // where a read once went round it for ever (passing by keys a plain read
    // does not take) and a flush took its keys for ever.
    for (uint16_t at = 0x1E; at < 0x3E; at += 2) memory.write16(dos::bda::at(at), 0x8500);  // F11
    for (const uint16_t tail : {0x1F, 0x3E, 0x10}) {
        memory.write16(dos::bda::at(dos::bda::kBufferTail), tail);
        EXPECT_FALSE(keyboard.next(false, true)) << tail;
        EXPECT_FALSE(keyboard.next(true, true)) << tail;
    }
}

TEST_F(KeyBuffer, ServicesAnswerInAxAndZf) {
    platform::Registers r;
    bool waits = false;
    r.ax = 0x0100;
    ASSERT_TRUE(keyboard.service(r, waits));
    EXPECT_EQ(r.zero, std::optional<bool>(true));
    r.ax = 0x0000;
    keyboard.service(r, waits);
    EXPECT_TRUE(waits);
    EXPECT_EQ(r.ax, 0x0000);  // left as it was, to be asked again
    press("Shift+F1");
    r.ax = 0x0100;
    keyboard.service(r, waits);
    EXPECT_EQ(r.zero, std::optional<bool>(false));
    EXPECT_EQ(r.ax, 0x5400);
    r.ax = 0x0200;
    keyboard.service(r, waits);
    EXPECT_EQ(r.al(), kLeftShift);
    keyboard.release_modifiers();
    r.ax = 0x1200;
    keyboard.service(r, waits);
    EXPECT_EQ(r.al(), 0);
    r.ax = 0x0300;
    EXPECT_FALSE(keyboard.service(r, waits));
}

TEST(VirtualClock, TicksFallWhereThePitsCountPutsThem) {
    for (uint64_t rate : {uint64_t(1'000'000), uint64_t(4'772'727), dos::kMaxInstructionsPerSecond}) {
        const dos::VirtualClock clock(rate);
        for (uint64_t n : {uint64_t(1), uint64_t(18), uint64_t(1'573'040), uint64_t(1'000'000'000)}) {
            const uint64_t at = clock.tick_instant(n);
            EXPECT_EQ(clock.ticks_by(at), n);
            EXPECT_EQ(clock.ticks_by(at - 1), n - 1);
        }
    }
    // 18.2065 a second: 18 ticks by a second, 1,573,040 (a whole day's) by 86,400.
    const dos::VirtualClock clock(1000);
    EXPECT_EQ(clock.ticks_by(1000), 18u);
    EXPECT_EQ(clock.ticks_by(86'400'000), 1'573'042u);
    EXPECT_EQ(clock.from_ms(1), 1u);
    EXPECT_EQ(dos::VirtualClock(3000).from_ms(1), 3u);
    EXPECT_EQ(dos::VirtualClock(1500).from_ms(1), 2u);  // the first instant of the millisecond
}

TEST(VirtualClock, DateAndTimeRunOnFromTheStart) {
    dos::VirtualClock clock(1000, *dos::parse_moment("1999-12-31T23:59:59"));
    EXPECT_EQ(clock.start_ticks(), 1'573'024u);
    clock.advance(990);
    dos::DosDateTime t = clock.now();
    EXPECT_EQ(t.year, 1999);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.hundredths, 99);
    EXPECT_EQ(t.weekday, 5);  // a Friday
    clock.jump_to(1010);
    t = clock.now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.hundredths, 1);
    EXPECT_EQ(t.weekday, 6);
    clock.jump_to(5);  // time never goes back
    EXPECT_EQ(clock.instant(), 1010u);
}

TEST(VirtualClock, StartMomentsAreReadStrictly) {
    EXPECT_EQ(dos::parse_moment("2024-02-29"), (dos::Moment{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(dos::parse_moment("1985-07-04T13:45"), (dos::Moment{1985, 7, 4, 13, 45, 0}));
    EXPECT_EQ(dos::parse_moment("1985-07-04 13:45:09"), (dos::Moment{1985, 7, 4, 13, 45, 9}));
    for (const char* bad : {"2023-02-29", "1979-12-31", "2100-01-01", "1990-1-1", "1990-01-01T24:00", "1990-01-01T9:00",
                            "1990-01-01T10:00:60", "1990-01-01X", "+990-01-01", "1990-13-01", "now"})
        EXPECT_FALSE(dos::parse_moment(bad)) << bad;
}

std::vector<dos::TimedEvent> parse(const std::string& text) {
    std::istringstream in(text);
    return dos::parse_input_file(in, "in.txt");
}

// Counter 0 counts down a timer pulse at a time from its reload value; a
// latched count holds until both its bytes are read; one-byte access sets the
// other byte to 0. At 1,193,182 instructions a second a pulse is an instruction.
TEST(PcPorts, TheTimersCountersFollowVirtualTime) {
    dos::PcPorts ports(dos::kTimerHz);
    auto read16 = [&](uint16_t port, uint64_t at) {
        const int low = ports.in(port, at);
        return low | ports.in(port, at) << 8;
    };
    EXPECT_EQ(read16(0x40, 1), 65535);  // the BIOS's 65,536
    ports.out(0x43, 0x34, 0);           // counter 0, low then high byte
    ports.out(0x40, 0xE8, 0);
    ports.out(0x40, 0x03, 0);  // 1,000
    EXPECT_EQ(read16(0x40, 2250), 750);
    ports.out(0x43, 0x00, 2300);  // latch
    EXPECT_EQ(ports.in(0x40, 2400), 700 & 0xFF);
    EXPECT_EQ(ports.in(0x40, 2900), 700 >> 8);  // still the latched count
    EXPECT_EQ(read16(0x40, 2900), 100);         // then counting again
    ports.out(0x43, 0x94, 0);                   // counter 2, low byte only
    ports.out(0x42, 0x10, 0);
    EXPECT_EQ(ports.in(0x42, 4), 12);
    EXPECT_NE(ports.in(0x61, 0) & 0x10, ports.in(0x61, 18) & 0x10);  // the refresh bit
    EXPECT_EQ(ports.in(0x3BA, 0) & 0x80, 0x80);                      // the beam's first line
    EXPECT_EQ(ports.in(0x3BA, 65 * 360) & 0x80, 0);                  // in the vertical retrace
    EXPECT_EQ(ports.in(0x2F8, 0), 0xFF);                             // no device
}

TEST(InputFile, EventsComeAfterTheirWaitsOrTheGap) {
    const std::vector<dos::TimedEvent> e = parse(
        "# a session\n"
        "wait 20\n"
        "key a\n"
        "  key Shift+F1   # with a comment\n"
        "wait 200\n"
        "wait 5\n"
        "click left\n"
        "wait 0\n"
        "mouse -5 800\n"
        "\n"
        "type \"x\\\"y\"\n");
    std::vector<uint64_t> times;
    for (const dos::TimedEvent& t : e) times.push_back(t.at_ms);
    EXPECT_EQ(times, (std::vector<uint64_t>{20, 70, 275, 325, 326, 376, 426, 476}));
    EXPECT_EQ(e[1].event.key.code, 0x5400);
    EXPECT_EQ(e[2].event.kind, dos::InputEvent::Kind::Press);
    EXPECT_EQ(e[3].event.kind, dos::InputEvent::Kind::Release);
    EXPECT_EQ(e[4].event.x, -5);
    EXPECT_EQ(e[4].event.y, 800);
    EXPECT_EQ(e[6].event.key.code, 0x2822);  // the quote
}

TEST(InputFile, BadLinesAreNamedByFileAndLine) {
    struct Case {
        std::string text, message;
    };
    for (const Case& c : {
             Case{"key a\nkey Foo\n", "in.txt:2: unknown key 'Foo'"},
             Case{"key\n", "in.txt:1: 'key' wants one key name"},
             Case{"wait -1\n", "in.txt:1: wait wants milliseconds from 0 to 86400000, got '-1'"},
             Case{"wait 86400001\n", "in.txt:1: wait wants milliseconds from 0 to 86400000, got '86400001'"},
             Case{"mouse 1\n", "in.txt:1: 'mouse' wants X and Y"},
             Case{"mouse 1 y\n", "in.txt:1: mouse wants two whole numbers between -32767 and 32767, got '1 y'"},
             Case{"press up\n", "in.txt:1: unknown button 'up' (left, right or middle)"},
             Case{"type \"abc\n", "in.txt:1: 'type' text has no closing \""},
             Case{"type \"a\\q\"\n", "in.txt:1: in 'type' text, \\ is followed by \" or \\ only"},
             Case{"type \"\xC3\xA9\"\n", "in.txt:1: no key types the character 195"},
             Case{"type abc\n", "in.txt:1: 'type' wants \"TEXT\""},
             Case{"\n\njump 3\n", "in.txt:3: unknown event 'jump' (key, type, mouse, press, release, click, wait)"},
             // A binary file's bytes are shown escaped, never sent to the terminal as they are.
             Case{"\x1B[2J\xFF 1\n",
                  "in.txt:1: unknown event '\\x1B[2J\\xFF' (key, type, mouse, press, release, click, wait)"},
             Case{"key \x07\x80\n", "in.txt:1: unknown key '\\x07\\x80'"},
         }) {
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const dos::InputFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(InputFile, WhatIsWrittenReadsBackAsTheSameEvents) {
    const std::vector<dos::TimedEvent> e = parse(
        "wait 7\nkey Ctrl+Break\nkey !\nmouse 3 4\nwait 86400000\nwait 3600000\npress middle\nrelease middle\nwait "
        "1\nkey Alt+F4\n");
    std::ostringstream out;
    dos::write_input_file(out, e);
    EXPECT_EQ(parse(out.str()), e) << out.str();
}

// A mouse driver and the registers of a call to it.
class MouseDriver : public ::testing::Test {
protected:
    void call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        EXPECT_TRUE(mouse.service(r)) << ax;
    }
    dos::Mouse mouse;
    platform::Registers r;
};

TEST_F(MouseDriver, ServicesKeepTheirState) {
    call(0x00);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    call(0x03);
    EXPECT_EQ(r.cx, 360);
    EXPECT_EQ(r.dx, 364);
    call(0x08, 0, 500, 100);  // swapped bounds are put in order; the pointer moves into them
    call(0x03);
    EXPECT_EQ(r.dx, 364);       // inside 100-500 already
    call(0x07, 0, 0xFFF6, 10);  // a negative bound is 0
    call(0x03);
    EXPECT_EQ(r.cx, 10);
    mouse.move_to(-50, 9999);
    call(0x03);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 500);
    call(0x0B);  // -10 across, +136 down (16 mickeys to 8 pixels)
    EXPECT_EQ(r.cx, uint16_t(-10));
    EXPECT_EQ(r.dx, 272);
    call(0x0B);
    EXPECT_EQ(r.cx, 0);
    mouse.press(dos::MouseButton::Right);
    mouse.press(dos::MouseButton::Right);  // already down: nothing new
    call(0x05, 1);
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(r.bx, 1);
    call(0x05, 1);
    EXPECT_EQ(r.bx, 0);
    call(0x06, 7);  // no such button
    EXPECT_EQ(r.bx, 0);
    call(0x1A, 10, 200, 30);
    call(0x1B);
    EXPECT_EQ(r.bx, 10);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 30);
    r.es = 0x1234;
    call(0x14, 0, 0x0A, 0x5678);
    EXPECT_EQ(r.cx, 0);
    r.es = 0x4321;
    call(0x14, 0, 0x02, 0x8765);
    EXPECT_EQ(r.cx, 0x0A);
    EXPECT_EQ(r.dx, 0x5678);
    EXPECT_EQ(r.es, 0x1234);
    call(0x24);
    EXPECT_EQ(r.bx, 0x0700);
    r.ax = 0x55;
    EXPECT_FALSE(mouse.service(r));
}

// 1Fh: disabled, the driver follows no move or button until 20h, and answers all
// the while; 26h and 31h report the ranges, 1Dh and 1Eh keep the page.
TEST_F(MouseDriver, DisabledItFollowsNothingAndStillAnswers) {
    call(0x07, 0, 10, 600);
    call(0x26);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 600);
    EXPECT_EQ(r.dx, 727);
    call(0x31);
    EXPECT_EQ(r.ax, 10);
    EXPECT_EQ(r.bx, 0);
    call(0x1F);
    EXPECT_EQ(r.ax, 0x1F);
    mouse.move_to(20, 30);
    mouse.press(dos::MouseButton::Left);
    call(0x03);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 360);
    call(0x26);
    EXPECT_NE(r.bx, 0);
    call(0x20);
    EXPECT_EQ(r.ax, 0x20);
    mouse.move_to(20, 30);
    call(0x03);
    EXPECT_EQ(r.cx, 20);
    call(0x1D, 3);
    call(0x1E);
    EXPECT_EQ(r.bx, 3);
    call(0x00);
    call(0x1E);
    EXPECT_EQ(r.bx, 0);
    for (const uint16_t quiet : {0x0D, 0x0E, 0x1C, 0x22}) call(quiet, 0x1234, 0x5678, 0x9ABC);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.cx, 0x5678);
}

TEST_F(MouseDriver, HandlerIsOwedWhatItsMaskAsksForOnceAtATime) {
    r.ax = 0x0C, r.cx = dos::kMousePressed, r.es = 0x2000, r.dx = 0x10;
    mouse.service(r);
    mouse.move_to(1, 1);
    EXPECT_FALSE(mouse.handler_due());  // a move, which the mask leaves out
    mouse.press(dos::MouseButton::Left);
    const std::optional<dos::MouseHandlerCall> c = mouse.take_handler_call();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->mask, dos::kMousePressed);
    EXPECT_EQ(c->buttons, 1);
    EXPECT_EQ(c->handler, (platform::FarPtr{0x10, 0x2000}));
    mouse.release(dos::MouseButton::Left);
    mouse.press(dos::MouseButton::Left);
    EXPECT_FALSE(mouse.take_handler_call());  // none while one runs
    mouse.handler_returned();
    EXPECT_TRUE(mouse.take_handler_call());
}

}  // namespace
}  // namespace cpt::test
