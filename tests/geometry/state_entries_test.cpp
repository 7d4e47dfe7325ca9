#include <tuple>

#include "geometry_fixture.h"

namespace cpt::test {
namespace {

class StateEntries : public GeometryTest {
protected:
    void SetUp() override { open(4); }
    uint8_t colour() { return call("get_colour").al(); }
};

TEST_F(StateEntries, GetExtentWritesTheLargestScreenCoordinates) {
    const platform::FarPtr mx = host.reserve(2, 0xEE), my = host.reserve(2, 0xEE);
    call("get_extent", {mx.segment, mx.offset, my.segment, my.offset});
    EXPECT_EQ(pc.memory().read16(mx), 719);
    EXPECT_EQ(pc.memory().read16(my), 727);
}

TEST_F(StateEntries, SetColourUsesTheLowByteThroughTheTable) {
    const std::vector<std::pair<int, int>> cases = {{0, 0x00},   {7, 0x0F},  {16, 0x0F},     {0, 0x00},
                                                    {255, 0x00}, {15, 0x0F}, {0x0100, 0x00}, {0x0105, 0x0F}};
    for (auto [index, want] : cases) {
        call("set_colour", {index});
        EXPECT_EQ(colour(), want) << "index " << index;
    }
}

TEST_F(StateEntries, ColourDoesNotChangeWhatIsDrawn) {
    call("set_colour", {0});
    call("line", {0, 0, 9, 0});
    EXPECT_TRUE(pixel(5, 0));
}

TEST_F(StateEntries, SettersStoreTheirValuesUnchecked) {
    call("set_clip", {50, 40, 10, -3});
    call("set_origin", {-1, 800});
    call("move_to", {32767, -32768});
    const driver::DrawingState& s = driver().state;
    EXPECT_EQ(std::tuple(s.clip_xmin, s.clip_ymin, s.clip_xmax, s.clip_ymax), std::tuple(50, 40, 10, -3));
    EXPECT_EQ(s.origin_x, -1);
    EXPECT_EQ(s.origin_y, 800);
    call("move_rel", {1, -1});
    EXPECT_EQ(cur(), std::pair(-32768, 32767));
}

TEST_F(StateEntries, RestoreWithoutSaveGivesTheInitialCopy) {
    call("set_colour", {0});
    call("set_clip", {1, 2, 3, 4});
    call("set_origin", {5, 6});
    call("move_to", {7, 8});
    call("restore_state");
    const driver::DrawingState& s = driver().state;
    EXPECT_EQ(colour(), 0x0F);
    EXPECT_EQ(call("get_zoom").ax, 1);
    EXPECT_EQ(cur(), std::pair(0, 0));
    EXPECT_EQ(std::tuple(s.clip_xmin, s.clip_ymin, s.clip_xmax, s.clip_ymax, s.origin_x, s.origin_y),
              std::tuple(0, 0, 0, 0, 0, 0));
}

TEST_F(StateEntries, SaveAndRestoreRoundTripTheCopyEachTime) {
    call("set_zoom", {2});
    call("set_colour", {0});
    call("set_clip", {-10, -20, 300, 400});
    call("set_origin", {11, 12});
    call("move_to", {13, 14});
    call("save_state");
    for (int round = 0; round < 2; ++round) {
        call("set_zoom", {1});
        call("set_colour", {3});
        call("set_clip", {0, 0, 1, 1});
        call("set_origin", {0, 0});
        call("move_to", {0, 0});
        call("restore_state");
        const driver::DrawingState& s = driver().state;
        EXPECT_EQ(colour(), 0x00);
        EXPECT_EQ(call("get_zoom").ax, 2);
        EXPECT_EQ(cur(), std::pair(13, 14));
        EXPECT_EQ(std::tuple(s.clip_xmin, s.clip_ymin, s.clip_xmax, s.clip_ymax, s.origin_x, s.origin_y),
                  std::tuple(-10, -20, 300, 400, 11, 12));
        EXPECT_EQ(s.map_zoom, 2);
    }
}

}  // namespace
}  // namespace cpt::test
