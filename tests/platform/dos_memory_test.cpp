#include <gtest/gtest.h>

#include "cptdrv/platform/services.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::platform {
namespace {

class DosMemoryTest : public ::testing::Test {
protected:
    // 1000h paragraphs of arena: one free block of FFFh after its control block.
    SimulatedPc pc{{0x1000, 0x2000}};
    DosMemory& dos() { return pc.dos(); }
};

TEST_F(DosMemoryTest, FirstFitSplitsAndRefusalReportsLargest) {
    const DosAllocation a = dos_allocate(pc, 0x100);
    const DosAllocation b = dos_allocate(pc, 0x200);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.segment, 0x1001);
    EXPECT_EQ(b.segment, 0x1102);
    const DosAllocation big = dos_allocate(pc, 0xFF00);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, kDosErrorNoMemory);
    EXPECT_EQ(big.largest, 0xFFF - 0x100 - 1 - 0x200 - 1);
}

TEST_F(DosMemoryTest, FreeMergesNeighboursSoTheWholeArenaComesBack) {
    const DosAllocation a = dos_allocate(pc, 0x100);
    const DosAllocation b = dos_allocate(pc, 0x200);
    const DosAllocation c = dos_allocate(pc, 0x300);
    dos_free(pc, a.segment);
    dos_free(pc, c.segment);
    dos_free(pc, b.segment);
    EXPECT_EQ(dos().blocks().size(), 1u);
    EXPECT_EQ(dos().largest_free(), 0xFFF);
    // The freed low block is found first again.
    EXPECT_EQ(dos_allocate(pc, 0x10).segment, 0x1001);
}

TEST_F(DosMemoryTest, ResizeGrowsIntoFreeSpaceAndRefusesBeyondIt) {
    const DosAllocation a = dos_allocate(pc, 0x100);
    EXPECT_TRUE(dos_resize(pc, a.segment, 0x800).ok);
    EXPECT_EQ(dos().blocks()[0].paragraphs, 0x800);
    const DosAllocation refused = dos_resize(pc, a.segment, 0x1000);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, kDosErrorNoMemory);
    EXPECT_EQ(refused.largest, 0xFFF);
    EXPECT_TRUE(dos_resize(pc, a.segment, 0x10).ok);
    EXPECT_EQ(dos().largest_free(), 0xFFF - 0x10 - 1);
}

TEST_F(DosMemoryTest, DamagedChainIsReportedAsError7) {
    const DosAllocation a = dos_allocate(pc, 0x100);
    pc.memory().write8({0, uint16_t(a.segment + 0x100)}, 'X');  // the next control block
    const DosAllocation b = dos_allocate(pc, 0x10);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, kDosErrorChainDamaged);
}

// On a PC laid out as DOS has it (blocks from 0100h to A000h), with one block
// of 100h paragraphs and the free rest after it.
TEST(DosMemoryChain, BlockReachingPastTheTopOrOverTheDisplayOrRomIsDamagedAndNothingIsWritten) {
    struct Case {
        const char* what;
        bool first;  // change the first block's size, else the last one's
        uint16_t paragraphs;
        uint16_t fake_mcb;  // a plausible last control block planted there, or 0
    };
    const uint16_t first_mcb = 0x0100, top = 0xA000;
    const uint16_t rest = uint16_t(top - first_mcb - 0x100 - 2);  // the last block's size as laid out
    for (const Case& c : {
             Case{"last block one paragraph past the top", false, uint16_t(rest + 1), 0},
             Case{"last block over the display and the ROM", false, 0xFFFF, 0},
             Case{"first block ending at the top", true, uint16_t(top - first_mcb - 1), 0},
             Case{"first block ending in the display", true, uint16_t(kDisplaySegment - first_mcb - 1),
                  kDisplaySegment},
             Case{"first block ending in the ROM", true, uint16_t(0xF000 - first_mcb - 1), 0xF000},
         }) {
        SCOPED_TRACE(c.what);
        SimulatedPc pc;
        const DosAllocation a = dos_allocate(pc, 0x100);
        ASSERT_TRUE(a.ok);
        Memory& m = pc.memory();
        m.write16({3, c.first ? first_mcb : uint16_t(first_mcb + 0x101)}, c.paragraphs);
        if (c.fake_mcb) {
            m.write8({0, c.fake_mcb}, 'Z');
            m.write16({3, c.fake_mcb}, 0x10);
        }
        const std::vector<uint8_t> before(m.all().begin(), m.all().end());
        for (uint16_t wanted : {uint16_t(0x10), uint16_t(0xFF0B)}) {
            const DosAllocation r = dos_allocate(pc, wanted);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, kDosErrorChainDamaged);
        }
        EXPECT_EQ(dos_resize(pc, a.segment, 0x200).error, kDosErrorChainDamaged);
        EXPECT_EQ(pc.dos().free(a.segment), kDosErrorChainDamaged);
        EXPECT_TRUE(pc.dos().blocks().empty());
        EXPECT_EQ(pc.dos().largest_free(), 0);
        EXPECT_FALSE(pc.dos().limit_largest_free(1));
        EXPECT_TRUE(std::equal(before.begin(), before.end(), m.all().begin()));
    }
}

TEST_F(DosMemoryTest, FreeOfSomethingThatIsNoBlockIsRefused) {
    dos_allocate(pc, 0x100);
    Registers r;
    r.set_ah(0x49);
    r.es = 0x1050;
    pc.interrupt(kDosVector, r);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, kDosErrorBadBlock);
}

TEST_F(DosMemoryTest, LimitLargestFreeLeavesExactlyThatMuch) {
    const DosAllocation a = dos_allocate(pc, 0x100);
    dos_allocate(pc, 0x10);
    dos_free(pc, a.segment);  // a free hole of 100h below the rest
    ASSERT_TRUE(dos().limit_largest_free(0x80));
    EXPECT_EQ(dos().largest_free(), 0x80);
    EXPECT_FALSE(dos_allocate(pc, 0x81).ok);
    EXPECT_TRUE(dos_allocate(pc, 0x80).ok);
    EXPECT_FALSE(dos().limit_largest_free(0x2000));
}

TEST_F(DosMemoryTest, EveryCallIsRecordedWithRegistersInAndOut) {
    dos_allocate(pc, 0xFF00);
    ASSERT_EQ(pc.calls().size(), 1u);
    const PlatformCall& c = pc.calls()[0];
    EXPECT_EQ(c.vector, kDosVector);
    EXPECT_EQ(c.in.bx, 0xFF00);
    EXPECT_TRUE(c.out.carry);
    EXPECT_EQ(c.out.ax, kDosErrorNoMemory);
    EXPECT_EQ(describe(c),
              "int 21h ah=48h: ax=4800 bx=FF00 cx=0000 dx=0000 ds=0000 es=0000 cf=0 -> "
              "ax=0008 bx=0FFF cx=0000 dx=0000 ds=0000 es=0000 cf=1");
}

}  // namespace
}  // namespace cpt::platform
