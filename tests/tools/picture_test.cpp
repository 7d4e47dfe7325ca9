// Picture files read back, compared and drawn as a difference.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cptdrv/picture/image_writers.h"
#include "picture.h"
#include "picture_diff.h"
#include "tools/tool_process.h"

namespace cpt::test {
namespace {

using tools::kPictureBytes;

void light(std::vector<uint8_t>& bits, uint32_t x, uint32_t y) {
    bits[y * picture::kPictureRowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
}

// A few pixels in corners and at byte edges, where a reader's bit order shows.
std::vector<uint8_t> fixture() {
    std::vector<uint8_t> bits(kPictureBytes);
    for (auto [x, y] : {std::pair{0u, 0u}, {7u, 0u}, {8u, 1u}, {719u, 0u}, {0u, 727u}, {719u, 727u}, {300u, 400u}})
        light(bits, x, y);
    return bits;
}

std::string pbm(const std::vector<uint8_t>& bits) {
    std::ostringstream out;
    picture::write_pbm(out, bits);
    return out.str();
}

class PictureFiles : public ToolProcessTest {};

TEST_F(PictureFiles, WrittenPicturesReadBackAsTheyWereDrawn) {
    const std::vector<uint8_t> bits = fixture();
    std::ofstream(path("p4.pbm"), std::ios::binary) << pbm(bits);
    {
        std::ofstream white(path("white.png"), std::ios::binary), paper(path("paper.png"), std::ios::binary);
        picture::write_png(white, bits, false);
        picture::write_png(paper, bits, true);
    }
    std::string p1 = "P1\n# a comment\n720 728\n";
    for (uint32_t i = 0; i < picture::kPictureWidth * picture::kPictureHeight; ++i)
        p1 += (bits[i / 8] & (0x80 >> (i % 8))) ? "1" : (i % 70 == 0 ? "0\n" : "0 ");
    write("p1.pbm", p1);

    EXPECT_EQ(tools::read_picture(path("p4.pbm"), false).bits, bits);
    EXPECT_EQ(tools::read_picture(path("p1.pbm"), false).bits, bits);
    EXPECT_EQ(tools::read_picture(path("white.png"), false).bits, bits);
    EXPECT_EQ(tools::read_picture(path("paper.png"), true).bits, bits);
}

TEST_F(PictureFiles, RefusesWhatIsNoPictureOfTheDisplay) {
    const std::vector<uint8_t> bits = fixture();
    const std::string full = pbm(bits);
    struct Case {
        std::string name, content, message;
    };
    const std::vector<Case> cases{
        {"small.pbm", "P4\n8 2\n\x01\x02", "is 8 x 2, not 720 x 728"},
        {"short.pbm", full.substr(0, full.size() - 1), "cut short"},
        {"huge.pbm", "P4\n99999999999999999999 1\n", "not a PBM file"},
        {"bad.pbm", "P1\n720 728\n2", "holds '2'"},
        {"text.txt", "hello", "neither a PBM"},
        {"broken.png", std::string("\x89PNG\r\n\x1a\n and then nothing"), ""},
    };
    for (const Case& c : cases) {
        write(c.name, c.content);
        try {
            tools::read_picture(path(c.name), false);
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path(c.name) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    EXPECT_THROW(tools::read_picture(path("missing.pbm"), false), std::runtime_error);
}

TEST(PictureDiff, CountsEachSideAndBoxesEveryDifference) {
    std::vector<uint8_t> a = fixture(), b = fixture();
    EXPECT_TRUE(tools::compare_pictures(a, b).same());
    EXPECT_EQ(tools::describe_box(tools::compare_pictures(a, b)), "");
    light(a, 13, 5);  // only in a
    light(a, 14, 5);
    light(b, 600, 90);  // only in b
    b[0] &= 0x7F;       // (0,0) now only in a
    const tools::PictureDiff d = tools::compare_pictures(a, b);
    EXPECT_EQ(d.only_first, 3u);
    EXPECT_EQ(d.only_second, 1u);
    EXPECT_EQ(d.box.x0, 0);
    EXPECT_EQ(d.box.y0, 0);
    EXPECT_EQ(d.box.x1, 600);
    EXPECT_EQ(d.box.y1, 90);
    EXPECT_EQ(tools::describe_box(d), "4 pixels differ within (0,0)-(600,90)");
}

TEST_F(PictureFiles, DifferencePictureColoursEachKindOfPixel) {
    std::vector<uint8_t> a(kPictureBytes), b(kPictureBytes);
    light(a, 10, 10);
    light(b, 10, 10);  // both
    light(a, 11, 10);  // first only
    light(b, 12, 10);  // second only
    {
        std::ofstream out(path("d.png"), std::ios::binary);
        tools::write_diff_png(out, a, b);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path("d.png").c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &rgb[(size_t(y) * picture::kPictureWidth + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto colour = [](tools::Rgb c) { return std::vector<int>{c.r, c.g, c.b}; };
    EXPECT_EQ(at(10, 10), colour(tools::kBothLit));
    EXPECT_EQ(at(11, 10), colour(tools::kOnlyFirst));
    EXPECT_EQ(at(12, 10), colour(tools::kOnlySecond));
    EXPECT_EQ(at(13, 10), (std::vector<int>{0, 0, 0}));
}

}  // namespace
}  // namespace cpt::test
