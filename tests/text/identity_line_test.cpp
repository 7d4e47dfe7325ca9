// The identity line: name and version in screen coordinates, whatever the
// drawing state, following the raster mode.
#include <gtest/gtest.h>

#include <string>

#include "cptdrv/text/identity_line.h"
#include "text_fixture.h"

namespace cpt::test {
namespace {

class IdentityLine : public TextTest {};

TEST_F(IdentityLine, NameFromColumnZeroVersionFrom296OnRows21To28) {
    call("set_clip", {300, 300, 400, 400});
    call("set_origin", {50, 60});
    call("set_zoom", {8});
    call("move_to", {-3, 9});
    call("show_identity");
    EXPECT_EQ(lit(), glyph_pixels(std::string(text::kDriverName) + "   V4.02   12-FEB-91", 0, 28));
    EXPECT_EQ(cur(), std::pair(-3, 9));
    for (auto [x, y] : lit()) {
        EXPECT_GE(y, 21);
        EXPECT_LE(y, 28);
        EXPECT_LE(x, 455);
    }
    EXPECT_TRUE(pixel(296 + 8 * 3 + 0, 28 - 6)) << "the V's top-left pixel";
}

TEST_F(IdentityLine, FollowsTheRasterMode) {
    call("fill_rect", {0, 0, 719, 40});
    const std::vector<uint8_t> before(display().begin(), display().end());
    call("set_xor_mode");
    call("show_identity");
    EXPECT_NE(std::vector<uint8_t>(display().begin(), display().end()), before);
    call("show_identity");
    EXPECT_EQ(std::vector<uint8_t>(display().begin(), display().end()), before);
}

}  // namespace
}  // namespace cpt::test
