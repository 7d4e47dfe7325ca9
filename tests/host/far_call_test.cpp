#include <gtest/gtest.h>

#include "driver_fixture.h"

namespace cpt::test {
namespace {

class FarCall : public DriverTest {};

// Every slot removes exactly its own arguments: the host's SP check throws otherwise.
TEST_F(FarCall, EverySlotLeavesTheStackBalanced) {
    open(2);
    for (int slot = 0; slot < frame::kSlotCount; ++slot) {
        const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
        if (slot == 0 || slot == 1 || slot == 2 || slot == 3) continue;  // lifecycle: below
        // Far pointers point at a zeroed scratch area; words are small and harmless.
        const platform::FarPtr scratch = host.reserve(64);
        std::vector<uint16_t> words;
        for (char k : e.args) {
            if (k == 'u' || k == 's') {
                words.push_back(1);
            } else {
                words.push_back(scratch.segment);
                words.push_back(scratch.offset);
            }
        }
        EXPECT_NO_THROW(host.call(slot, words)) << e.name;
        host.release_arguments();
    }
    EXPECT_NO_THROW(call("detach_display"));
    EXPECT_NO_THROW(call("close_display"));
}

TEST_F(FarCall, TooFewArgumentsUnbalanceTheStackAndAreCaught) {
    const std::vector<uint16_t> three{0, 0, 0};
    EXPECT_THROW(host.call(frame::slot_by_name("set_clip").value(), three), host::HostError);
}

TEST_F(FarCall, ResultsComeBackInAxAlAndDxAx) {
    const OpenResult o = open(1);
    call("set_colour", {0});
    call("set_zoom", {1});
    EXPECT_EQ(call("get_colour").al(), 0x00);
    EXPECT_EQ(call("get_zoom").ax, 1);
    const host::CallResult wb = call("get_work_buffer");
    EXPECT_EQ(wb.far_pointer(), (platform::FarPtr{0, o.work_segment}));
    EXPECT_EQ(o.result, 0);
}

TEST_F(FarCall, ArgumentsArriveInTheHostsOrder) {
    call("set_clip", {-5, 6, 700, 32767});
    call("set_origin", {3, -4});
    const driver::DrawingState& s = driver().state;
    EXPECT_EQ(s.clip_xmin, -5);
    EXPECT_EQ(s.clip_ymin, 6);
    EXPECT_EQ(s.clip_xmax, 700);
    EXPECT_EQ(s.clip_ymax, 32767);
    EXPECT_EQ(s.origin_x, 3);
    EXPECT_EQ(s.origin_y, -4);
    // Far pointers: the offset at the lower address, segment above it.
    const platform::FarPtr mx = host.reserve(2), my = host.reserve(2);
    const std::vector<uint16_t> w{mx.segment, mx.offset, my.segment, my.offset};
    host.call(frame::slot_by_name("get_extent").value(), w);
    EXPECT_EQ(pc.memory().read16(mx), 719);
    EXPECT_EQ(pc.memory().read16(my), 727);
}

TEST_F(FarCall, ACallToAnOffsetThatIsNoRoutineIsRefused) {
    // Point slot 5 of a copy of the table at the banner.
    pc.memory().write16({uint16_t(frame::kEntryTableOffset + 10), host.image().segment}, frame::kBannerOffset);
    host.load(frame::kQuietHostMarker);
    EXPECT_THROW(call("show_identity"), host::HostError);
}

}  // namespace
}  // namespace cpt::test
