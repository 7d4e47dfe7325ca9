#include <gtest/gtest.h>

#include "cptdrv/platform/memory.h"

namespace cpt::platform {
namespace {

TEST(Memory, FarPointersWrapWithinTheSegmentAndAtOneMebibyte) {
    Memory m;
    m.write16({0xFFFF, 0x1000}, 0xBEEF);  // the high byte wraps to offset 0
    EXPECT_EQ(m.read8({0xFFFF, 0x1000}), 0xEF);
    EXPECT_EQ(m.read8({0x0000, 0x1000}), 0xBE);
    m.write8({0x0010, 0xFFFF}, 0x5A);  // FFFF0h + 10h wraps to linear 0
    EXPECT_EQ(m.all()[0], 0x5A);
    EXPECT_EQ(linear({0x0000, kDisplaySegment}), 0xB0000u);
    EXPECT_EQ(m.display().size(), 0x10000u);
}

TEST(Memory, DollarStringStopsAtTheDollarOrAfterOneSegment) {
    Memory m;
    const std::string text = "hello$world";
    m.write({0x100, 0x2000}, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(m.read_dollar_string({0x100, 0x2000}), "hello");
    EXPECT_EQ(m.read_dollar_string({0, 0x3000}).size(), 0x10000u);
}

}  // namespace
}  // namespace cpt::platform
