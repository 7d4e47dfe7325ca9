// Both fonts read back by an OCR engine (tesseract, which tools/ensure_deps.sh
// installs): each line of letters, digits and punctuation must come back with
// at least 95% of its characters right by edit distance, or no worse than the
// engine was measured to read it, and the identity line as its two strings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cptdrv/script/nearest_names.h"
#include "cptdrv/text/identity_line.h"
#include "text_fixture.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

constexpr double kMinCorrect = 0.95;
constexpr int kMargin = 24;  // white pixels around the line, as on a page

std::string without_blanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
    return out;
}

class Legibility : public TextTest {
protected:
    // Rows top..bottom of the display, enlarged scale times, dark ink on white
    // blurred over a square of radius r, read by tesseract as one line of text.
    std::string read_back(int top, int bottom, int scale, int r) {
        // One folder per process: other builds may run the same tests at the same time.
        const fs::path dir = fs::path(::testing::TempDir()) / ("cpt_legibility_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path image = dir / "line.pgm", base = dir / "line";
        const int width = 720 * scale + 2 * kMargin, height = (bottom - top + 1) * scale + 2 * kMargin;
        std::vector<int> ink(size_t(width) * size_t(height));
        for (int y = kMargin; y < height - kMargin; ++y)
            for (int x = kMargin; x < width - kMargin; ++x)
                ink[size_t(y) * size_t(width) + size_t(x)] = pixel((x - kMargin) / scale, top + (y - kMargin) / scale);
        std::ofstream out(image, std::ios::binary);
        out << "P5\n" << width << " " << height << "\n255\n";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sum = 0, n = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        if (yy < 0 || xx < 0 || yy >= height || xx >= width) continue;
                        sum += ink[size_t(yy) * size_t(width) + size_t(xx)];
                        ++n;
                    }
                out.put(char(255 - 255 * sum / n));
            }
        out.close();
        const std::string cmd = "tesseract '" + image.string() + "' '" + base.string() + "' --psm 7 -l eng 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "tesseract did not run (tools/ensure_deps.sh installs it)";
        std::ifstream in(base.string() + ".txt");
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        fs::remove_all(dir);
        return text;
    }

    // The share of the line's characters read right, blanks aside.
    double correct(const std::string& expected, const std::string& read) {
        const std::string e = without_blanks(expected), r = without_blanks(read);
        return 1.0 - double(script::edit_distance(e, r)) / double(e.size());
    }
};

struct Line {
    const char* name;
    std::string text;
};

const Line kLines[] = {
    {"upper", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"lower", "abcdefghijklmnopqrstuvwxyz"},
    {"digits", "0123456789"},
    {"punctuation 1", "Ask: (a+b)*c-d/e=f;"},
    {"punctuation 2", "\"g\" & h! #1, $2 %3."},
    {"punctuation 3", "Mail <j@k.l> [m] {n}"},
    {"punctuation 4", "^o _p `q ~r |s \\t 'u' ?"},
};

// Lines the engine (tesseract 5.3 with its English model) reads below the
// target in these fonts, each held to the characters it got wrong when
// measured, so that none can get worse unnoticed. The bitmap font's g and
// slashed 0 are fixed shapes it misreads; runs of punctuation have no words
// for its language model to lean on.
struct Shortfall {
    const char* font;
    const char* line;
    size_t wrong;
};
const Shortfall kShortfalls[] = {
    {"bitmap", "lower", 3},
    {"bitmap", "punctuation 1", 1},
    {"bitmap", "punctuation 2", 5},
    {"bitmap", "punctuation 3", 8},
    {"bitmap", "punctuation 4", 14},
    {"stroke 2", "punctuation 1", 3},
    {"stroke 2", "punctuation 2", 5},
    {"stroke 2", "punctuation 3", 3},
    {"stroke 2", "punctuation 4", 11},
    {"stroke 3", "punctuation 1", 6},
    {"stroke 3", "punctuation 2", 3},
    {"stroke 3", "punctuation 3", 2},
    {"stroke 3", "punctuation 4", 12},
};

// The characters a line may get wrong: 5% of them, or its measured shortfall.
size_t allowed_wrong(const std::string& font, const Line& l) {
    for (const Shortfall& s : kShortfalls)
        if (font == s.font && std::string(l.name) == s.line) return s.wrong;
    return size_t((1.0 - kMinCorrect) * double(without_blanks(l.text).size()));
}

// Bitmap text enlarged 4 times, stroke text twice; a light blur rounds the
// pixel steps the way print is rounded, which the engine is trained on.
constexpr int kBitmapScale = 4, kBitmapBlur = 3;
constexpr int kStrokeScale = 2, kStrokeBlur = 1;

TEST_F(Legibility, BitmapFontLines) {
    for (const Line& l : kLines) {
        std::fill(display().begin(), display().end(), 0);
        call("text_pstr", cat(ptr(pstr(l.text)), {8, 30}));
        const std::string read = read_back(20, 32, kBitmapScale, kBitmapBlur);
        const size_t wrong = script::edit_distance(without_blanks(l.text), without_blanks(read));
        EXPECT_LE(wrong, allowed_wrong("bitmap", l)) << l.name << ": read '" << read << "'";
        std::printf("bitmap   %-13s %5.1f%% right, read %s", l.name, 100 * correct(l.text, read), read.c_str());
    }
}

TEST_F(Legibility, StrokeFontLinesAtSizes2And3) {
    for (int size : {2, 3}) {
        const std::string font = "stroke " + std::to_string(size);
        for (const Line& l : kLines) {
            std::fill(display().begin(), display().end(), 0);
            call("text_pstr_sized", cat(ptr(pstr(l.text)), {8, 100, size}));
            const std::string read = read_back(100 - 8 * size, 100 + 3 * size, kStrokeScale, kStrokeBlur);
            const size_t wrong = script::edit_distance(without_blanks(l.text), without_blanks(read));
            EXPECT_LE(wrong, allowed_wrong(font, l)) << font << " " << l.name << ": read '" << read << "'";
            std::printf("%s %-13s %5.1f%% right, read %s", font.c_str(), l.name, 100 * correct(l.text, read),
                        read.c_str());
        }
    }
}

TEST_F(Legibility, IdentityLineReadsAsItsTwoStrings) {
    call("show_identity");
    const std::string read = read_back(18, 30, kBitmapScale, kBitmapBlur);
    EXPECT_EQ(without_blanks(read), without_blanks(std::string(text::kDriverName) + std::string(text::kVersionString)))
        << read;
}

}  // namespace
}  // namespace cpt::test
