// The StrokeFont: the word format, the lists given word for word, the symbol
// lists of both indexes, the shared blank list and the conventions of the
// character lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cptdrv/text/stroke_font.h"
#include "cptdrv/text/stroke_word.h"

namespace cpt::test {
namespace {

using text::alt_stroke_list;
using text::stroke_list;

std::vector<uint16_t> words_of(const uint16_t* list) {
    std::vector<uint16_t> w;
    for (; *list != text::kStrokeEnd; ++list) w.push_back(*list);
    return w;
}

// "D(8,0) M(-8,-3)" as stroke words.
std::vector<uint16_t> parse(const std::string& s) {
    std::vector<uint16_t> w;
    const std::regex step(R"(([DM])\((-?\d+),(-?\d+)\))");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), step); it != std::sregex_iterator(); ++it)
        w.push_back(text::stroke_word((*it)[1] == "D", std::stoi((*it)[2]), std::stoi((*it)[3])));
    return w;
}

TEST(StrokeWord, FieldsAndSigns) {
    struct Case {
        uint16_t word;
        int dx, dy;
        bool pen;
    };
    const Case cases[] = {
        {0xFA00, 0, -6, true}, {0xFF01, 1, -1, true}, {0x7D00, 0, -3, false},    {0x80FC, -4, 0, true},
        {0x0308, 8, 3, false}, {0x8000, 0, 0, true},  {0x407F, 127, -64, false}, {0xBF80, -128, 63, true},
    };
    for (const Case& c : cases) {
        const text::StrokeStep s = text::decode_stroke(c.word);
        EXPECT_EQ(s.dx, c.dx) << std::hex << c.word;
        EXPECT_EQ(s.dy, c.dy) << std::hex << c.word;
        EXPECT_EQ(s.pen, c.pen) << std::hex << c.word;
        EXPECT_EQ(text::stroke_word(c.pen, c.dx, c.dy), c.word);
    }
}

TEST(StrokeFont, AAndOneWordForWord) {
    EXPECT_EQ(words_of(stroke_list(0x41)),
              (std::vector<uint16_t>{0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00, 0x80FC, 0x0308}));
    EXPECT_EQ(words_of(stroke_list(0x31)), (std::vector<uint16_t>{0x0001, 0x8002, 0x00FF, 0xF900, 0x81FF, 0x0607}));
}

TEST(StrokeFont, SymbolListsAsTabled) {
    const char* const symbols[] = {
        "D(8,0) D(-8,-3) D(0,3)",
        "D(8,0) D(0,-3) D(-8,3)",
        "D(8,-3) D(-8,-3) M(0,3) D(8,0)",
        "M(8,0) D(-8,-3) D(8,-3) M(0,3) D(-8,0)",
        "M(8,0) D(-8,-3) D(8,-3) M(2,0) D(8,3) D(-8,3) M(8,-3) D(-18,0)",
        "D(8,-3) D(-8,-3)",
        "M(8,0) D(-8,-3) D(8,-3)",
        "D(6,-6) M(-6,0) D(6,6)",
        "D(0,-5) D(1,-1) D(2,0) D(1,1) D(0,5)",
        "M(0,-6) D(6,0) D(-3,6) D(-3,-6)",
        "D(0,-6) D(6,3) D(-6,3)",
        "M(0,-3) D(6,-3) D(0,6) D(-6,-3)",
        "D(6,0) M(-3,0) D(-3,-3) D(3,-3) D(3,3) D(-3,3) M(-3,-3) D(6,0)",
        "M(0,-6) D(6,0) M(-3,6) D(-3,-3) D(3,-3) D(3,3) D(-3,3) M(-3,-3) D(6,0)",
        "M(3,0) D(-3,-3) D(3,-3) D(3,3) D(-3,3)",
        "M(0,-6) D(6,0) M(-3,6) D(-3,-3) D(3,-3) D(3,3) D(-3,3)",
        "D(6,0) M(-3,0) D(-3,-3) D(3,-3) D(3,3) D(-3,3)",
        "M(0,-6) D(6,0) D(0,6)",
        "D(8,0) D(0,-6) M(-6,6) D(0,-6) D(8,0)",
        "D(6,0) D(0,-6) D(6,0) D(0,6) D(6,0)",
        "D(10,0) D(-4,-2) D(0,4) D(4,-2)",
        "M(10,0) D(-10,0) D(4,-2) D(0,4) D(-4,-2)",
    };
    const char* const alternates[] = {
        "D(12,0) D(-12,-6) D(0,6)",
        "D(12,0) D(0,-6) D(-12,6)",
        "D(12,-4) D(-12,-4) M(0,4) D(12,0)",
        "M(12,0) D(-12,-4) D(12,-4) M(0,4) D(-12,0)",
        "M(12,0) D(-12,-4) D(12,-4) M(2,0) D(12,4) D(-12,4) M(12,-4) D(-26,0)",
        "D(12,-4) D(-12,-4)",
        "M(12,0) D(-12,-4) D(12,-4)",
        "D(8,-8) M(-8,0) D(8,8)",
        "D(0,-6) D(2,-2) D(2,0) D(2,2) D(0,6)",
        "M(0,-8) D(8,0) D(-4,8) D(-4,-8)",
        "D(0,-8) D(8,4) D(-8,4)",
        "M(0,-4) D(8,-4) D(0,8) D(-8,-4)",
        "D(8,0) M(-4,0) D(-4,-4) D(4,-4) D(4,4) D(-4,4) M(-4,-4) D(8,0)",
        "M(0,-8) D(8,0) M(-4,8) D(-4,-4) D(4,-4) D(4,4) D(-4,4) M(-4,-4) D(8,0)",
        "M(4,0) D(-4,-4) D(4,-4) D(4,4) D(-4,4)",
        "M(0,-8) D(8,0) M(-4,8) D(-4,-4) D(4,-4) D(4,4) D(-4,4)",
        "D(8,0) M(-4,0) D(-4,-4) D(4,-4) D(4,4) D(-4,4)",
        "M(0,-8) D(8,0) D(0,8)",
        "D(12,0) D(0,-8) M(-8,8) D(0,-8) D(12,0)",
        "D(8,0) D(0,-8) D(8,0) D(0,8) D(8,0)",
        "D(12,0) D(-6,-2) D(0,4) D(6,-2)",
        "M(12,0) D(-12,0) D(6,-2) D(0,4) D(-6,-2)",
        "M(0,-1) D(4,0) M(0,-1) D(-4,-2) D(4,-2)",
        "M(0,-1) D(4,0) M(-4,-1) D(4,-2) D(-4,-2)",
        "M(0,-2) D(6,0) M(0,-2) D(-6,0) M(5,-2) D(-4,6)",
        "M(7,-1) D(0,1) D(-7,0) D(3,-3) D(-3,-3) D(7,0) D(0,1)",
        "M(2,0) D(0,-6) M(-2,0) D(7,0) D(-2,0) D(0,6)",
    };
    for (uint8_t k = 0; k < std::size(symbols); ++k) EXPECT_EQ(words_of(stroke_list(k)), parse(symbols[k])) << int(k);
    for (uint8_t k = 0; k < std::size(alternates); ++k)
        EXPECT_EQ(words_of(alt_stroke_list(k)), parse(alternates[k])) << int(k);
}

TEST(StrokeFont, OneBlankListAndOneHundredFortyFiveInAll) {
    const uint16_t* blank = stroke_list(0x20);
    EXPECT_EQ(words_of(blank), parse("M(8,0)"));
    for (uint8_t k = 0x16; k <= 0x20; ++k) EXPECT_EQ(stroke_list(k), blank) << int(k);
    for (uint8_t k = 0x1B; k <= 0x1F; ++k) EXPECT_EQ(alt_stroke_list(k), blank) << int(k);
    std::set<const uint16_t*> lists;
    std::set<std::vector<uint16_t>> contents;
    for (uint8_t k = 0; k < text::kStrokeCodes; ++k) lists.insert(stroke_list(k));
    for (uint8_t k = 0; k < text::kAltStrokeCodes; ++k) lists.insert(alt_stroke_list(k));
    for (const uint16_t* l : lists) contents.insert(words_of(l));
    EXPECT_EQ(lists.size(), text::kStrokeListCount);
    EXPECT_EQ(contents.size(), text::kStrokeListCount) << "no two codes draw the same strokes, the blank aside";
}

TEST(StrokeFont, CharactersKeepTheBodyAndEndAtTheAdvance) {
    const std::set<int> descenders{'g', 'j', 'p', 'q', 'y'};
    for (int k = 0x21; k <= 0x7F; ++k) {
        SCOPED_TRACE(k);
        const int max_x = k == 0x5F ? 8 : k == 0x7F ? 6 : 4;
        const int max_y = descenders.count(k) ? 2 : 0;
        int x = 0, y = 0, lowest = -7, strokes = 0;
        for (uint16_t w : words_of(stroke_list(uint8_t(k)))) {
            const text::StrokeStep s = text::decode_stroke(w);
            const int x0 = x, y0 = y;
            x += s.dx;
            y += s.dy;
            if (!s.pen) continue;
            ++strokes;
            for (auto [px, py] : {std::pair{x0, y0}, std::pair{x, y}}) {
                EXPECT_GE(px, 0);
                EXPECT_LE(px, max_x);
                EXPECT_GE(py, -7);
                EXPECT_LE(py, max_y);
                lowest = std::max(lowest, py);
            }
        }
        EXPECT_GT(strokes, 0);
        if (descenders.count(k)) {
            EXPECT_EQ(lowest, 2) << "descenders reach y 2";
        }
        EXPECT_EQ(x, text::kStrokeAdvance);
        EXPECT_EQ(y, 0);
    }
}

}  // namespace
}  // namespace cpt::test
