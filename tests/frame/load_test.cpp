#include "driver_fixture.h"

namespace cpt::test {
namespace {

TEST(Load, QuietMarkerFillsTheRequest) {
    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    const host::LoadResult r = host.load(frame::kQuietHostMarker);
    EXPECT_EQ(r.result, 1141);
    EXPECT_EQ(r.request.kind, 13);
    EXPECT_EQ(r.request.table_offset, 0x73);
    EXPECT_EQ(r.request.table_segment, host.image().segment);
    EXPECT_EQ(r.request.capability, 2);
    EXPECT_EQ(pc.console(), "");
}

}  // namespace
}  // namespace cpt::test
