#include <gtest/gtest.h>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/host/mz_image.h"

namespace cpt::frame {
namespace {

uint16_t word(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | (v[at + 1] << 8)); }

TEST(DriverImage, HeaderOfTheImageProper) {
    const host::MzImage mz = host::parse_mz(build_driver_image());
    const std::vector<uint8_t>& im = mz.image;
    EXPECT_EQ(im[0], 0xE9);
    EXPECT_EQ(im[1], 0xD8);
    EXPECT_EQ(im[2], 0x00);
    EXPECT_EQ(im[3], 0x90);
    EXPECT_EQ(im[4], 0x0A);
    const std::string banner(im.begin() + kBannerOffset, im.begin() + kBannerOffset + kBannerField);
    EXPECT_EQ(banner.size(), 80u);
    EXPECT_EQ(banner.substr(77), "\r\n$");
    EXPECT_EQ(banner.find('$'), 79u);
    // Far-return stubs: CB, then CA n 00 for n = 2..18.
    EXPECT_EQ(im[0x57], 0xCB);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(im[0x57 + 1 + (i - 1) * 3], 0xCA);
        EXPECT_EQ(word(im, 0x57 + 2 + (i - 1) * 3), 2 * i);
    }
    EXPECT_EQ(mz.entry_ip, 0);
    EXPECT_EQ(mz.entry_cs, 0);
    EXPECT_EQ(mz.image_paragraphs() + mz.min_extra, kDriverParagraphs);
}

TEST(DriverImage, EveryRoutineIsATrapFollowedByItsOwnReturn) {
    const std::vector<uint8_t> im = host::parse_mz(build_driver_image()).image;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const uint16_t at = word(im, kEntryTableOffset + 2 * slot);
        ASSERT_LT(at + 5u, im.size());
        EXPECT_EQ(im[at], kTrapOpcode) << "slot " << slot;
        EXPECT_EQ(im[at + 1], kTrapVector) << "slot " << slot;
        const uint8_t bytes = kEntryTable[size_t(slot)].arg_bytes;
        if (bytes == 0) {
            EXPECT_EQ(im[at + 2], 0xCB) << "slot " << slot;
        } else {
            EXPECT_EQ(im[at + 2], 0xCA) << "slot " << slot;
            EXPECT_EQ(word(im, at + 3), bytes) << "slot " << slot;
        }
        const std::optional<Routine> r = routine_at(at);
        ASSERT_TRUE(r && !r->load);
        EXPECT_EQ(r->slot, slot == kXorModeAliasSlot ? kXorModeSlot : slot);
    }
    EXPECT_EQ(word(im, kEntryTableOffset + 2 * 46), word(im, kEntryTableOffset + 2 * 48));
    EXPECT_EQ(im[kLoadRoutineOffset], kTrapOpcode);
    EXPECT_EQ(word(im, kLoadRoutineOffset + 3), 4);
}

TEST(DriverImage, RelocationsCoverEverySegmentWord) {
    const host::MzImage mz = host::parse_mz(build_driver_image());
    std::vector<uint16_t> fixed;
    for (const host::Relocation& r : mz.relocations) {
        EXPECT_EQ(r.segment, 0);
        fixed.push_back(r.offset);
    }
    EXPECT_EQ(fixed, (std::vector<uint16_t>{kHeaderSegmentWord, kCodeSegmentWord, kDataSegmentWord}));
    // The capability and the geometry constants lie 24h paragraphs above the data segment.
    const uint16_t constants = word(mz.image, kHeaderSegmentWord);
    EXPECT_EQ(constants, word(mz.image, kDataSegmentWord) + kConstantsParagraph);
    EXPECT_EQ(word(mz.image, constants * 16u), 719);
    EXPECT_EQ(word(mz.image, constants * 16u + kCapabilityOffset), kCapability);
}

TEST(MzImage, MalformedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = build_driver_image();
    EXPECT_THROW(host::parse_mz(std::vector<uint8_t>(10, 0)), host::ImageError);
    std::vector<uint8_t> bad = good;
    bad[0] = 'X';
    EXPECT_THROW(host::parse_mz(bad), host::ImageError);
    bad = good;
    bad[4] = 0x7F;  // more pages than the file has
    EXPECT_THROW(host::parse_mz(bad), host::ImageError);
    bad = good;
    bad[6] = 0xFF;  // a relocation table longer than the header
    EXPECT_THROW(host::parse_mz(bad), host::ImageError);
}

}  // namespace
}  // namespace cpt::frame
