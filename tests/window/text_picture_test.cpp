// The console font read from PSF files, and the character screen drawn with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "console_font.h"
#include "cptdrv/platform/text_screen.h"
#include "text_picture.h"
#include "tool_main.h"

namespace cpt::window {
namespace {

constexpr int kHeight = 14;

// A PSF 1 font of 256 glyphs of kHeight rows, glyph g every row g (the space blank), with a
// Unicode table when `table` gives each glyph's characters.
std::vector<uint8_t> psf1(const std::vector<std::vector<uint16_t>>& table = {}) {
    std::vector<uint8_t> f = {0x36, 0x04, uint8_t(table.empty() ? 0 : 2), kHeight};
    for (int g = 0; g < 256; ++g) f.insert(f.end(), kHeight, uint8_t(g == ' ' ? 0 : g));
    if (table.empty()) return f;
    for (int g = 0; g < 256; ++g) {
        if (size_t(g) < table.size())
            for (uint16_t cp : table[size_t(g)]) f.insert(f.end(), {uint8_t(cp), uint8_t(cp >> 8)});
        f.insert(f.end(), {0xFF, 0xFF});
    }
    return f;
}

// A PSF 2 font of two 8 x 2 glyphs, 0x81 and 0x42, for U+2500 and 'A' (U+2500 with a sequence after it).
std::vector<uint8_t> psf2() {
    return {0x72, 0xB5, 0x4A, 0x86, 0,   0,   0,    0,   32,  0, 0, 0, 1, 0, 0, 0,  // header, flags: a table
            2,    0,    0,    0,    2,   0,   0,    0,   2,   0, 0, 0, 8, 0, 0, 0,  // 2 glyphs of 2 bytes, 2 x 8
            0x81, 0x81, 0x42, 0x42,                                                 // the glyphs
            0xE2, 0x94, 0x80, 0xFE, 'x', 'y', 0xFF, 'A', 0xFF};                     // U+2500 (sequence xy); A
}

TEST(ConsoleFont, GlyphsFollowTheUnicodeTableOrThePcOrder) {
    // No table: glyphs in the PC's order.
    const ConsoleFont plain = ConsoleFont::parse(psf1(), "plain.psf");
    EXPECT_EQ(plain.height(), kHeight);
    EXPECT_EQ(plain.glyph(0xC4)[0], 0xC4);
    // A table: code page 437's C4h is U+2500, 'A' is 'A'; what the font lacks is blank.
    const ConsoleFont mapped = ConsoleFont::parse(psf1({{'A'}, {0x2500, 0x2501}}), "mapped.psf");
    EXPECT_EQ(mapped.glyph('A')[0], 0x00);
    EXPECT_EQ(mapped.glyph(0xC4)[0], 0x01);
    EXPECT_EQ(mapped.glyph('B')[0], 0x00);
    EXPECT_EQ(mapped.glyph('B').size(), size_t(kHeight));
    const ConsoleFont two = ConsoleFont::parse(psf2(), "two.psf");
    EXPECT_EQ(two.height(), 2);
    EXPECT_EQ(two.glyph(0xC4)[1], 0x81);
    EXPECT_EQ(two.glyph('A')[1], 0x42);
    EXPECT_EQ(two.glyph('x')[0], 0x00);  // only in a sequence
}

TEST(ConsoleFont, BrokenFilesAreRefusedWithTheirName) {
    std::vector<uint8_t> short_glyphs = psf1();
    short_glyphs.resize(100);
    std::vector<uint8_t> wide = psf2();
    wide[28] = 9;
    std::vector<uint8_t> bad_utf8 = psf2();
    bad_utf8[37] = 0xC3;  // a lead byte followed by no continuation
    for (const auto& [bytes, message] : std::vector<std::pair<std::vector<uint8_t>, std::string>>{
             {{'P', '1'}, "no PSF header"},
             {short_glyphs, "it is shorter than its glyphs"},
             {wide, "glyphs wider than 8 pixels"},
             {bad_utf8, "its Unicode table is broken"},
         }) {
        try {
            ConsoleFont::parse(bytes, "f.psf");
            ADD_FAILURE() << message;
        } catch (const tools::InputError& e) {
            EXPECT_NE(std::string(e.what()).find("f.psf: not a console font: " + message), std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(ConsoleFont::load("/nonexistent/font.psf.gz"), tools::InputError);
}

TEST(ConsoleFont, TheDebianFontCoversTheLineDrawingCharacters) {
    if (!std::filesystem::exists(kDefaultConsoleFont)) GTEST_SKIP() << "no " << kDefaultConsoleFont;
    const ConsoleFont f = ConsoleFont::load(kDefaultConsoleFont);
    EXPECT_EQ(f.width(), 8);
    EXPECT_EQ(f.height(), 14);
    auto lit_rows = [&](uint8_t c) {
        int n = 0;
        for (uint8_t row : f.glyph(c)) n += row != 0;
        return n;
    };
    EXPECT_GT(lit_rows('A'), 4);
    EXPECT_EQ(lit_rows(' '), 0);
    // C4h, a horizontal line: one full row; DBh, the full block: every row full.
    int full = 0;
    for (uint8_t row : f.glyph(0xC4)) full += row == 0xFF;
    EXPECT_EQ(full, 1);
    for (uint8_t row : f.glyph(0xDB)) EXPECT_EQ(row, 0xFF);
}

bool lit(const std::vector<uint8_t>& p, int x, int y) { return p[size_t(y) * 90 + size_t(x / 8)] & (0x80 >> (x % 8)); }

TEST(TextPicture, CellsAttributesAndCursorLandOnTheirPixels) {
    // Each glyph's rows are its character's bits.
    const ConsoleFont font = ConsoleFont::parse(psf1(), "f.psf");
    platform::TextScreen screen;
    auto put = [&](int row, int col, uint8_t c, uint8_t attribute) { screen.set_cell(row, col, {c, attribute}); };
    put(2, 3, 0x80, 0x07);  // 80h: the leftmost pixel
    put(2, 5, 0xC1, 0x07);  // C1h: line drawing, its rightmost pixel continued into the ninth column
    put(2, 6, 0x01, 0x07);  // 01h: the rightmost pixel, not continued
    put(2, 7, 0x80, 0x70);  // reverse
    put(2, 8, 0x00, 0x01);  // underlined blank
    put(2, 9, 0xFF, 0x00);  // invisible
    std::vector<uint8_t> p(65536);
    draw_text_screen(screen, {4, 10}, font, p);
    const int top = 14 + 2 * 28;  // 25 rows of 28 centred in 728; each glyph row shown twice
    for (int dy : {0, 27}) {
        SCOPED_TRACE(dy);
        const int y = top + dy;
        EXPECT_TRUE(lit(p, 27, y));
        EXPECT_FALSE(lit(p, 28, y));
        EXPECT_TRUE(lit(p, 45, y));
        EXPECT_FALSE(lit(p, 45 + 2, y));
        EXPECT_TRUE(lit(p, 45 + 7, y));
        EXPECT_TRUE(lit(p, 45 + 8, y));
        EXPECT_TRUE(lit(p, 54 + 7, y));
        EXPECT_FALSE(lit(p, 54 + 8, y));
        EXPECT_FALSE(lit(p, 63, y));
        EXPECT_TRUE(lit(p, 64, y));
        EXPECT_TRUE(lit(p, 63 + 8, y));
        for (int x = 81; x < 90; ++x) EXPECT_FALSE(lit(p, x, y));  // invisible
    }
    EXPECT_FALSE(lit(p, 27, top - 1));
    EXPECT_FALSE(lit(p, 75, top + 25));
    EXPECT_TRUE(lit(p, 75, top + 26));  // the underline: the last glyph row
    // The cursor: glyph rows 11 and 12 of row 4, column 10, all nine pixels.
    const int cursor_top = 14 + 4 * 28 + 22;
    for (int x = 90; x < 99; ++x) {
        EXPECT_FALSE(lit(p, x, cursor_top - 1));
        EXPECT_TRUE(lit(p, x, cursor_top));
        EXPECT_TRUE(lit(p, x, cursor_top + 3));
        EXPECT_FALSE(lit(p, x, cursor_top + 4));
    }
    // Nothing else is lit: the five lit cells' and the cursor's pixels only.
    int count = 0;
    for (int y = 0; y < 728; ++y)
        for (int x = 0; x < 720; ++x) count += lit(p, x, y);
    EXPECT_EQ(count, 28 * (1 + 4 + 1 + 8) + 2 * 9 + 4 * 9);
}

}  // namespace
}  // namespace cpt::window
