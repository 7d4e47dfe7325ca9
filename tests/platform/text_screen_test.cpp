// The character screen as the video BIOS and DOS's console output write it.
#include <gtest/gtest.h>

#include <string>

#include "cptdrv/platform/simulated_pc.h"

namespace cpt::platform {
namespace {

std::string row_text(const TextScreen& s, int row) {
    std::string t;
    for (int c = 0; c < kTextColumns; ++c) t.push_back(char(s.cell(row, c).character));
    return t.substr(0, t.find_last_not_of(' ') + 1);
}

void type(TextScreen& s, VideoCursor& at, const std::string& text) {
    for (char c : text) s.teletype(uint8_t(c), at);
}

TEST(TextScreen, TeletypeMovesTheCursorAsTheBiosDoes) {
    struct Case {
        const char* name;
        VideoCursor from;
        std::string text;
        VideoCursor to;
        int row;
        std::string text_of_row;
    };
    for (const Case& c : {
             Case{"characters advance", {3, 0}, "AB", {3, 2}, 3, "AB"},
             Case{"BS steps back, erasing nothing", {3, 0}, "AB\b\bC", {3, 1}, 3, "CB"},
             Case{"BS stops at column 0", {3, 0}, "\b\bX", {3, 1}, 3, "X"},
             Case{"BEL writes nothing", {3, 0}, "\aA", {3, 1}, 3, "A"},
             Case{"CR LF", {3, 5}, "A\r\nB", {4, 1}, 3, "     A"},
             Case{"past the last column the cursor wraps", {3, 78}, "ABC", {4, 1}, 4, "C"},
             Case{"an off-screen cursor is brought back", {40, 90}, "Z", {24, 0}, 23, std::string(79, ' ') + "Z"},
         }) {
        SCOPED_TRACE(c.name);
        TextScreen s;
        VideoCursor at = c.from;
        type(s, at, c.text);
        EXPECT_EQ(at.row, c.to.row);
        EXPECT_EQ(at.column, c.to.column);
        EXPECT_EQ(row_text(s, c.row), c.text_of_row);
    }
}

TEST(TextScreen, ScrollsUpPastTheLastRowAndScrollsWindows) {
    TextScreen s;
    VideoCursor at{0, 0};
    for (int i = 0; i < kTextRows; ++i) type(s, at, "line " + std::to_string(i) + (i + 1 < kTextRows ? "\r\n" : ""));
    type(s, at, "\r\nlast");
    EXPECT_EQ(row_text(s, 0), "line 1");
    EXPECT_EQ(row_text(s, 23), "line 24");
    EXPECT_EQ(row_text(s, 24), "last");
    EXPECT_EQ(at.row, 24);

    // A window of rows 1-3, columns 0-3, down by one, blanked with attribute 70h.
    s.scroll({1, 0}, {3, 3}, 1, 0x70, false);
    EXPECT_EQ(row_text(s, 2), "line 3");  // its first four columns came from row 1
    EXPECT_EQ(row_text(s, 1), "     2");
    EXPECT_EQ(s.cell(1, 0).attribute, 0x70);
    EXPECT_EQ(s.cell(1, 4).attribute, kNormalAttribute);
    s.scroll({0, 0}, {99, 99}, 0, kNormalAttribute, true);  // 0 lines: the whole window blank
    EXPECT_EQ(row_text(s, 24), "");
}

TEST(TextScreen, TheBiosServicesWriteAndReadTheCells) {
    SimulatedPc pc;
    auto call = [&](uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Registers r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        pc.interrupt(vector, r);
        return r;
    };
    call(0x10, 0x0007);  // as the BIOS starts: a blank screen
    const std::string text = "a\tb$";
    pc.memory().write({0, 0x2000}, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    Registers r;
    r.ax = 0x0900, r.ds = 0x2000, r.dx = 0;
    pc.interrupt(0x21, r);
    EXPECT_EQ(row_text(pc.text_screen(), 0), "a       b");  // DOS shows a TAB as spaces to column 8
    EXPECT_EQ(pc.text_cursor().column, 9);

    call(0x10, 0x0200, 0, 0, 0x0102);  // cursor to row 1, column 2
    call(0x10, 0x0958, 0x0070, 3);     // three X in reverse
    call(0x10, 0x0A59, 0, 1);          // one Y, attribute kept
    EXPECT_EQ(row_text(pc.text_screen(), 1), "  YXX");
    EXPECT_EQ(pc.text_screen().cell(1, 2).attribute, 0x70);
    EXPECT_EQ(call(0x10, 0x0800).ax, 0x7059);  // what is under the cursor
    EXPECT_EQ(call(0x10, 0x0300).dx, 0x0102);  // which did not move

    call(0x10, 0x0087);  // mode 7, bit 7: the screen is kept
    EXPECT_EQ(row_text(pc.text_screen(), 1), "  YXX");
    call(0x10, 0x0007);
    EXPECT_EQ(row_text(pc.text_screen(), 1), "");
    EXPECT_EQ(pc.text_screen().cell(1, 2).attribute, kNormalAttribute);

    // 13h: a string at a position, in one attribute (AL bit 1 clear) or with its own
    // after each character; the cursor moves only when AL bit 0 asks.
    const uint8_t plain[] = {'A', 'B', '\r', '\n', 'C'}, own[] = {'D', 0x70, 'E', 0x0F};
    pc.memory().write({0x100, 0x2000}, plain);
    pc.memory().write({0x200, 0x2000}, own);
    auto write_string = [&](uint8_t mode, uint16_t offset, uint16_t count, uint16_t at) {
        Registers w;
        w.ax = uint16_t(0x1300 | mode), w.bx = 0x0070, w.cx = count, w.dx = at, w.es = 0x2000, w.bp = offset;
        pc.interrupt(0x10, w);
    };
    write_string(0x01, 0x100, 5, 0x0A4E);  // row 10, column 78: wraps, then CR LF
    EXPECT_EQ(row_text(pc.text_screen(), 10).substr(78), "AB");
    EXPECT_EQ(row_text(pc.text_screen(), 12), "C");
    EXPECT_EQ(pc.text_screen().cell(10, 79).attribute, 0x70);
    EXPECT_EQ(call(0x10, 0x0300).dx, 0x0C01);
    write_string(0x02, 0x200, 2, 0x0500);
    EXPECT_EQ(row_text(pc.text_screen(), 5), "DE");
    EXPECT_EQ(pc.text_screen().cell(5, 0).attribute, 0x70);
    EXPECT_EQ(pc.text_screen().cell(5, 1).attribute, 0x0F);
    EXPECT_EQ(call(0x10, 0x0300).dx, 0x0C01);  // where the first string left it
}

}  // namespace
}  // namespace cpt::platform
