// DriverTest with what the geometry tests share: the recording raster table
// (it logs each primitive call, then draws it in OR mode),
// the list of lit pixels, and point arrays placed in host memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "cptdrv/raster/raster_ops.h"
#include "driver_fixture.h"
#include "support/pictures.h"
#include "support/recording_raster.h"

namespace cpt::test {

class GeometryTest : public DriverTest {
protected:
    // Window (x1, y1)-(x2, y2) at origin (ox, oy).
    void window(int x1, int y1, int x2, int y2, int ox = 0, int oy = 0) {
        call("set_clip", {x1, y1, x2, y2});
        call("set_origin", {ox, oy});
    }

    // From here on every primitive call is logged; a mode entry ends it.
    void record() {
        log().clear();
        driver().raster = &kRecordingOps;
    }
    static std::vector<PrimCall>& log() { return raster_log(); }

    Pixels lit() { return lit_pixels(display()); }

    // The pixels a primitive draws on its own, on a cleared display (which it leaves cleared).
    Pixels drawn_by(void (*prim)(raster::DisplayMemory, uint16_t, uint16_t, uint16_t, uint16_t), int x1, int y1, int x2,
                    int y2) {
        const std::vector<uint8_t> saved(display().begin(), display().end());
        std::fill(display().begin(), display().end(), 0);
        prim(driver::display(driver()), uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2));
        Pixels p = lit();
        std::copy(saved.begin(), saved.end(), display().begin());
        return p;
    }

    std::pair<int, int> cur() { return {driver().state.cur_x, driver().state.cur_y}; }

    // Pairs of signed words, x first, as the host lays out a point array.
    platform::FarPtr place_points(const std::vector<std::pair<int, int>>& pairs) {
        std::vector<uint8_t> bytes;
        for (auto [x, y] : pairs)
            for (int v : {x, y}) {
                bytes.push_back(uint8_t(v));
                bytes.push_back(uint8_t(uint16_t(v) >> 8));
            }
        return host.place(bytes);
    }
};

}  // namespace cpt::test
