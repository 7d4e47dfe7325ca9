#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::test {
namespace {

using platform::PlatformCall;

struct MarkerCase {
    uint16_t marker;
    bool capability_written;
    bool resized_and_printed;
};

class LoadMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(LoadMarkers, FieldsResizeAndBannerFollowTheMarker) {
    const MarkerCase c = GetParam();
    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    pc.clear_calls();
    const host::LoadResult r = host.load(c.marker, 0x1234);
    EXPECT_EQ(r.result, 1141);
    EXPECT_EQ(r.request.kind, 13);
    EXPECT_EQ(r.request.table_offset, 0x0073);
    EXPECT_EQ(r.request.table_segment, host.image().segment);
    EXPECT_EQ(r.request.host_marker, c.marker);
    EXPECT_EQ(r.request.capability, c.capability_written ? 2 : 0x1234);

    const auto& calls = pc.calls();
    const auto resizes = std::count_if(calls.begin(), calls.end(), [&](const PlatformCall& k) {
        return k.vector == platform::kDosVector && k.in.ah() == 0x4A && k.in.es == host.image().segment &&
               k.in.bx == 1141;
    });
    EXPECT_EQ(resizes, c.resized_and_printed ? 1 : 0);
    EXPECT_EQ(calls.size(), c.resized_and_printed ? 2u : 0u);
    if (c.resized_and_printed) {
        EXPECT_EQ(pc.console().size(), 79u);
        EXPECT_EQ(pc.console(), std::string(frame::kBanner) + "\r\n");
    } else {
        EXPECT_EQ(pc.console(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Markers, LoadMarkers,
                         ::testing::Values(MarkerCase{0xA55A, true, false}, MarkerCase{0xA55B, true, true},
                                           MarkerCase{0x0000, false, true}, MarkerCase{0xA55C, false, true}),
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Marker%04X", unsigned(info.param.marker));
                             return std::string(name);
                         });

TEST(Load, ARefusedResizeChangesNothingElse) {
    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    // Damage the chain so that the resize is refused.
    pc.memory().write8({0, pc.dos().first_mcb()}, 'X');
    const host::LoadResult r = host.load(0xA55B);
    EXPECT_EQ(r.result, 1141);
    EXPECT_EQ(r.request.kind, 13);
    EXPECT_EQ(r.request.capability, 2);
    EXPECT_TRUE(pc.calls().back().vector == platform::kDosVector && pc.calls().back().in.ah() == 0x09);
    EXPECT_TRUE(pc.calls()[pc.calls().size() - 2].out.carry);
}

TEST(Load, RepeatedLoadsDoTheSameAndTheImageRunsWhereverItIsPlaced) {
    for (uint16_t first : {0x0100, 0x3456}) {
        platform::SimulatedPc pc({first, 0xA000});
        host::Host host(pc, frame::build_driver_image());
        const host::LoadResult a = host.load(0xA55A);
        const host::LoadResult b = host.load(0xA55A);
        EXPECT_EQ(a.request.table_segment, host.image().segment);
        EXPECT_EQ(b.request.table_segment, a.request.table_segment);
        EXPECT_EQ(a.request.capability, 2);
        EXPECT_EQ(host.table_entry(46), host.table_entry(48));
    }
}

}  // namespace
}  // namespace cpt::test
