#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cptdrv/frame/lifecycle.h"
#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/platform/services.h"
#include "driver_fixture.h"

namespace cpt::test {
namespace {

class Lifecycle : public DriverTest {
protected:
    size_t count_calls(uint8_t vector, uint8_t ah) {
        return size_t(std::count_if(pc.calls().begin(), pc.calls().end(), [&](const platform::PlatformCall& c) {
            return c.kind == platform::PlatformCall::Kind::Interrupt && c.vector == vector && c.in.ah() == ah;
        }));
    }
    uint16_t zoom_entry(uint32_t i) { return pc.memory().read16({uint16_t(2 * i), driver().state.zoom_map.segment}); }
    std::optional<platform::MemoryBlock> block_at(uint16_t segment) {
        for (const platform::MemoryBlock& b : pc.dos().blocks())
            if (uint16_t(b.mcb + 1) == segment) return b;
        return std::nullopt;
    }
};

TEST_F(Lifecycle, ZoomMapSizeFollowsMaxZoom) {
    struct Case {
        uint16_t max_zoom, paragraphs;
    };
    for (Case c : {Case{2, 183}, Case{4, 365}, Case{10, 911}, Case{45, 4096}, Case{46, 4187}, Case{90, 8191},
                   Case{0, 0x1001}, Case{91, 0x1001}, Case{0xFFFF, 0x1001}})
        EXPECT_EQ(frame::zoom_map_paragraphs(c.max_zoom), c.paragraphs) << c.max_zoom;
}

TEST_F(Lifecycle, AttachWithoutZoomTakesOnlyTheWorkBuffer) {
    const OpenResult r = open_or_attach(2, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(driver().state.zoom_map.segment, 0);
    EXPECT_EQ(driver().state.map_zoom, 0xFFFF);
    ASSERT_NE(r.work_segment, 0);
    EXPECT_EQ(r.work_segment, driver().work_buffer_segment);
    ASSERT_TRUE(block_at(r.work_segment));
    EXPECT_EQ(block_at(r.work_segment)->paragraphs, 0x400);
    EXPECT_EQ(driver().state.graphics_on, 0);
    EXPECT_FALSE(pc.adapter_graphics());
}

TEST_F(Lifecycle, AttachBuildsAnIdentityZoomMapAtTheTopOfMemory) {
    for (uint16_t max_zoom : {uint16_t(2), uint16_t(0), uint16_t(91)}) {
        const OpenResult r = open_or_attach(2, max_zoom);
        EXPECT_EQ(r.status, 0);
        const uint32_t n = geometry::zoom_map_entries(driver());
        EXPECT_EQ(n, max_zoom == 2 ? 1464u : 32768u);
        bool identity = true;
        for (uint32_t i = 0; i < n; ++i) identity = identity && zoom_entry(i) == i;
        EXPECT_TRUE(identity) << max_zoom;
        // Both blocks lie above everything else; the memory below them stays free.
        const std::vector<platform::MemoryBlock> chain = pc.dos().blocks();
        EXPECT_EQ(uint16_t(chain[chain.size() - 2].mcb + 1), driver().state.zoom_map.segment);
        EXPECT_EQ(uint16_t(chain[chain.size() - 4].mcb + 1), r.work_segment);
        EXPECT_EQ(chain[chain.size() - 5].owner, 0);
        call("detach_display");
        EXPECT_EQ(driver().state.zoom_map.segment, 0);
        EXPECT_EQ(driver().work_buffer_segment, 0);
    }
}

TEST_F(Lifecycle, SecondAttachAllocatesNothing) {
    const OpenResult first = open_or_attach(2, 2);
    call("set_zoom", {2});
    pc.clear_calls();
    const OpenResult again = open_or_attach(2, 8);
    EXPECT_EQ(again.work_segment, first.work_segment);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(driver().state.map_zoom, 2);
    EXPECT_EQ(count_calls(platform::kDosVector, 0x48), 0u);
}

TEST_F(Lifecycle, OpenSavesTheVideoStateSwitchesAndClears) {
    std::fill(display().begin(), display().end(), 0xA5);
    call("set_xor_mode");
    driver().state.zoom = 3;
    const OpenResult r = open_or_attach(0, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(driver().state.graphics_on, 0xFF);
    EXPECT_EQ(driver().state.saved_video_mode, 7);
    EXPECT_EQ(driver().state.saved_video_page, 0);
    EXPECT_TRUE(pc.adapter_graphics());
    EXPECT_TRUE(std::all_of(display().begin(), display().begin() + 0xFFFE, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(display()[0xFFFE], 0xA5);
    EXPECT_EQ(display()[0xFFFF], 0xA5);
    EXPECT_EQ(driver().state.zoom, 1);
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Or);
}

// A second open leaves the display and the saved video state alone, hides a
// refused ZoomMap and reports the WorkBuffer: 0 and its segment while one
// exists, the DOS error (work_segment untouched) when none can be had.
struct SecondOpenCase {
    const char* name;
    bool detach_first;      // detach_display while open: no blocks left
    uint16_t largest_free;  // for the second open
    uint8_t status;
    bool work_buffer;
};

void PrintTo(const SecondOpenCase& c, std::ostream* os) { *os << c.name; }

class SecondOpen : public Lifecycle, public ::testing::WithParamInterface<SecondOpenCase> {};

TEST_P(SecondOpen, ReportsTheWorkBufferAndLeavesTheDisplayAlone) {
    const SecondOpenCase& c = GetParam();
    open_or_attach(0, 1);
    display()[100] = 0x42;
    if (c.detach_first) call("detach_display");
    pc.dos().limit_largest_free(c.largest_free);
    const OpenResult again = open_or_attach(0, 90);
    EXPECT_EQ(again.status, c.status);
    EXPECT_EQ(driver().work_buffer_segment != 0, c.work_buffer);
    EXPECT_EQ(again.work_segment, c.work_buffer ? driver().work_buffer_segment : 0xEEEE);
    EXPECT_EQ(driver().state.zoom_map.segment, 0);
    EXPECT_EQ(display()[100], 0x42);
    EXPECT_EQ(driver().state.graphics_on, 0xFF);
    EXPECT_EQ(count_calls(platform::kVideoVector, 0x0F), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondOpen,
                         ::testing::Values(SecondOpenCase{"ZoomMapRefusedWorkBufferKept", false, 100, 0, true},
                                           SecondOpenCase{"DetachedAndNoMemory", true, 0, 8, false},
                                           SecondOpenCase{"DetachedRoomForTheWorkBufferOnly", true, 0x500, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, CloseReturnsToTextAndReleasesEverything) {
    platform::video_select_page(pc, 2);
    open(2);
    const uint16_t free_before_close = pc.dos().largest_free();
    call("close_display");
    EXPECT_FALSE(pc.adapter_graphics());
    for (int i = 0; i < 4096; i += 2) {
        ASSERT_EQ(display()[size_t(i)], 0x20) << i;
        ASSERT_EQ(display()[size_t(i + 1)], 0x07) << i;
    }
    EXPECT_EQ(display()[4096], 0);
    EXPECT_EQ(pc.video_mode(), 7);
    EXPECT_EQ(pc.video_page(), 2);
    EXPECT_EQ(pc.cursor(2).row, 0);
    EXPECT_EQ(pc.cursor(2).column, 0);
    EXPECT_EQ(driver().state.graphics_on, 0);
    EXPECT_EQ(call("get_work_buffer").far_pointer(), (platform::FarPtr{0, 0}));
    EXPECT_GT(pc.dos().largest_free(), free_before_close);
}

TEST_F(Lifecycle, CloseOnALoadedDriverTouchesNothing) {
    pc.clear_calls();
    call("close_display");
    EXPECT_TRUE(pc.calls().empty());
}

TEST_F(Lifecycle, DetachWhileOpenKeepsGraphicsUntilClose) {
    open(2);
    call("detach_display");
    EXPECT_EQ(driver().state.graphics_on, 0xFF);
    EXPECT_TRUE(pc.adapter_graphics());
    call("close_display");
    EXPECT_FALSE(pc.adapter_graphics());
}

TEST_F(Lifecycle, RefusedZoomMapOnAttachReportsEightAndTakesNoWorkBuffer) {
    pc.dos().limit_largest_free(100);
    call("set_xor_mode");
    const OpenResult r = open_or_attach(2, 2);
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.work_segment, 0xEEEE);  // not written
    EXPECT_EQ(driver().work_buffer_segment, 0);
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Xor);
}

TEST_F(Lifecycle, OpenHidesARefusedZoomMapBehindTheWorkBuffersOutcome) {
    pc.dos().limit_largest_free(0x500);  // room for the WorkBuffer only
    const OpenResult r = open_or_attach(0, 90);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(driver().state.zoom_map.segment, 0);
    EXPECT_NE(driver().work_buffer_segment, 0);
    EXPECT_EQ(r.work_segment, driver().work_buffer_segment);
}

TEST_F(Lifecycle, RefusedWorkBufferReportsTheDosErrorAndTheRestProceeds) {
    pc.dos().limit_largest_free(0x300);
    call("set_xor_mode");
    const OpenResult r = open_or_attach(0, 1);
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.work_segment, 0xEEEE);
    EXPECT_TRUE(pc.adapter_graphics());
    EXPECT_EQ(driver().raster->mode, raster::RasterMode::Or);
    // With a damaged chain DOS says 7, and so does status.
    call("close_display");
    pc.memory().write8({0, pc.dos().first_mcb()}, 'X');
    EXPECT_EQ(open_or_attach(2, 1).status, 7);
}

TEST_F(Lifecycle, TopAllocationTakesTheBlockFromTheTopOfTheLargestFreeBlock) {
    const uint16_t largest = pc.dos().largest_free();
    const frame::TopAllocation a = frame::allocate_top(driver(), 0x40);
    ASSERT_TRUE(a.ok);
    const std::vector<platform::MemoryBlock> chain = pc.dos().blocks();
    const platform::MemoryBlock top = block_at(a.segment).value();
    EXPECT_GE(uint32_t(top.mcb) + top.paragraphs + 2, uint32_t(chain.back().mcb) + chain.back().paragraphs);
    EXPECT_EQ(pc.dos().largest_free(), largest - 0x40 - 2);
    EXPECT_EQ(count_calls(platform::kDosVector, 0x49), 1u);  // the spacer went back
}

}  // namespace
}  // namespace cpt::test
