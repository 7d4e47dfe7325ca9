// DriverTest with an opened display and a check that an entry call changed
// nothing in the whole simulated memory but the display bytes it should have
// (and the host's stack, which every far call uses).
#pragma once

#include "driver_fixture.h"
#include "raster_test_support.h"

namespace cpt::test {

class RasterEntryTest : public DriverTest {
protected:
    void SetUp() override {
        const OpenResult r = open(2);
        ASSERT_EQ(r.status, 0);
    }

    std::vector<uint8_t> snapshot() const {
        const auto all = pc.memory().all();
        return {all.begin(), all.end()};
    }

    size_t display_base() const { return size_t(platform::kDisplaySegment) << 4; }
    std::pair<size_t, size_t> host_stack() const {
        const size_t base = size_t(host.host_segment()) << 4;
        return {base + 0xE000, base + 0x10000};
    }

    // Expects the call to leave memory equal to before, except the display,
    // which must equal expected_display, and the given extra ranges.
    void expect_only_display_changed(const std::vector<uint8_t>& before, std::span<const uint8_t> expected_display,
                                     std::vector<std::pair<size_t, size_t>> extra = {}) {
        extra.push_back(host_stack());
        extra.push_back({display_base(), display_base() + raster::kDisplayBytes});
        const std::vector<size_t> stray = changed_outside(before, pc.memory().all(), extra);
        EXPECT_TRUE(stray.empty()) << stray.size() << " bytes changed outside, first at linear " << std::hex
                                   << (stray.empty() ? 0 : stray[0]);
        const auto now = display();
        size_t first = raster::kDisplayBytes;
        for (size_t i = 0; i < raster::kDisplayBytes && first == raster::kDisplayBytes; ++i)
            if (now[i] != expected_display[i]) first = i;
        EXPECT_EQ(first, raster::kDisplayBytes)
            << "display differs first at byte " << first << ": " << int(first < raster::kDisplayBytes ? now[first] : 0)
            << " not " << int(first < raster::kDisplayBytes ? expected_display[first] : 0);
    }

    // The display part of a snapshot.
    std::vector<uint8_t> before_display(const std::vector<uint8_t>& snap) const {
        return {snap.begin() + long(display_base()), snap.begin() + long(display_base() + raster::kDisplayBytes)};
    }

    std::vector<uint8_t> display_copy() { return {display().begin(), display().end()}; }
    void fill_display(uint8_t v) { std::fill(display().begin(), display().end(), v); }
};

}  // namespace cpt::test
