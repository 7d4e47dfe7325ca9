#include <tuple>

#include "raster_entry_fixture.h"

namespace cpt::test {
namespace {

using Kind = platform::PlatformCall::Kind;

constexpr int kSetXorMode = 46, kSetOrMode = 47, kSetXorModeAgain = 48;

class RasterMode : public RasterEntryTest {
protected:
    // What fill_rect does to a byte holding 0F: FF in OR mode, F0 in XOR mode.
    uint8_t fill_effect() {
        display()[0] = 0x0F;
        call("fill_rect", {0, 0, 7, 0});
        return display()[0];
    }
};

TEST_F(RasterMode, SlotsSwitchTheMode) {
    EXPECT_EQ(fill_effect(), 0xFF);  // OR after open
    host.call(kSetXorMode, {});
    EXPECT_EQ(fill_effect(), 0xF0);
    host.call(kSetOrMode, {});
    EXPECT_EQ(fill_effect(), 0xFF);
    host.call(kSetXorModeAgain, {});
    EXPECT_EQ(fill_effect(), 0xF0);
    host.call(kSetXorMode, {});  // already XOR: stays
    EXPECT_EQ(fill_effect(), 0xF0);
    host.call(kSetOrMode, {});
    host.call(kSetOrMode, {});
    EXPECT_EQ(fill_effect(), 0xFF);
}

TEST_F(RasterMode, SlotsFortySixAndFortyEightAreOneRoutine) {
    EXPECT_EQ(host.table_entry(kSetXorMode), host.table_entry(kSetXorModeAgain));
}

// The switch masks interrupts around the change and unmasks them after, even
// when they were masked before; it draws nothing and leaves the state alone.
TEST_F(RasterMode, SwitchMasksInterruptsAndTouchesNothingElse) {
    pc.mask_interrupts();
    pc.clear_calls();
    const std::vector<uint8_t> before = snapshot();
    const driver::DrawingState state = driver().state;
    host.call(kSetXorMode, {});
    ASSERT_EQ(pc.calls().size(), 2u);
    EXPECT_EQ(pc.calls()[0].kind, Kind::MaskInterrupts);
    EXPECT_EQ(pc.calls()[1].kind, Kind::UnmaskInterrupts);
    EXPECT_TRUE(pc.interrupts_enabled());
    expect_only_display_changed(before, before_display(before));
    const driver::DrawingState& now = driver().state;
    EXPECT_EQ(std::tie(now.cur_x, now.cur_y, now.clip_xmin, now.clip_ymin, now.clip_xmax, now.clip_ymax, now.origin_x,
                       now.origin_y, now.zoom, now.colour, now.area_saved),
              std::tie(state.cur_x, state.cur_y, state.clip_xmin, state.clip_ymin, state.clip_xmax, state.clip_ymax,
                       state.origin_x, state.origin_y, state.zoom, state.colour, state.area_saved));
}

TEST_F(RasterMode, OpenAndAttachResetToOrCloseAndDetachKeep) {
    call("set_xor_mode");
    call("detach_display");
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Xor);
    open_or_attach(2, 1);
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Or);
    call("set_xor_mode");
    call("close_display");
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Xor);
    open();
    EXPECT_EQ(fill_effect(), 0xFF);
}

// Mode-following figures drawn twice in XOR mode leave the display as it was;
// clear_rect and invert_rect do not follow the mode.
TEST_F(RasterMode, XorTwiceRestoresTheDisplay) {
    for (size_t i = 0; i < raster::kDisplayBytes; ++i) display()[i] = uint8_t(i * 13);
    const std::vector<uint8_t> start = display_copy();
    call("set_xor_mode");
    for (int pass = 0; pass < 2; ++pass) {
        call("fill_rect", {3, 3, 300, 200});
        call("fill_rect", {650, 10, 650, 700});
        call("invert_rect", {0, 0, 719, 727});
        call("invert_rect", {100, 100, 101, 101});
    }
    EXPECT_EQ(display_copy(), start);
    call("clear_rect", {0, 0, 15, 0});
    EXPECT_EQ(display()[0], 0);
    EXPECT_EQ(display()[1], 0);
}

}  // namespace
}  // namespace cpt::test
