// A simulated PC with the driver image loaded and the load handshake done;
// open() attaches and opens the display with a full-screen clip window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/load.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/raster/display_memory.h"
#include "support/pictures.h"

namespace cpt::test {

class DriverTest : public ::testing::Test {
protected:
    explicit DriverTest(platform::SimulatedPcConfig config = {}) : pc(config), host(pc, frame::build_driver_image()) {
        host.load(frame::kQuietHostMarker);
    }

    struct OpenResult {
        uint16_t result, work_segment;
        uint8_t status;
    };

    // open_display or attach_display through the far-call path.
    OpenResult open_or_attach(int slot, uint16_t max_zoom) {
        const platform::FarPtr ws = host.reserve(2, 0xEE);
        const platform::FarPtr st = host.reserve(1, 0xEE);
        const std::array<uint16_t, 5> w{ws.segment, ws.offset, max_zoom, st.segment, st.offset};
        const uint16_t r = host.call(slot, w).ax;
        return {r, pc.memory().read16(ws), pc.memory().read8(st)};
    }
    OpenResult open(uint16_t max_zoom = 1) {
        OpenResult r = open_or_attach(0, max_zoom);
        call("set_clip", {0, 0, raster::kMaxX, raster::kMaxY});
        return r;
    }

    // Calls an entry by name with plain words in the host's order.
    host::CallResult call(std::string_view name, std::vector<int> words = {}) {
        const std::optional<int> slot = frame::slot_by_name(name);
        if (!slot) ADD_FAILURE() << "no entry " << name;
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(uint16_t(v));
        return host.call(slot.value_or(0), w);
    }

    driver::Driver& driver() { return host.driver(); }
    std::span<uint8_t> display() { return pc.memory().display(); }
    bool pixel(int x, int y) { return lit(display(), x, y); }

    platform::SimulatedPc pc;
    host::Host host;
};

}  // namespace cpt::test
