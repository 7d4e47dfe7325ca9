// DriverTest with what the geometry tests share: a recorder standing in for the
// raster operations (it logs each primitive call, then draws it in OR mode),
// the list of lit pixels, and point arrays placed in host memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "driver_fixture.h"
#include "raster/raster_ops.h"

namespace cpt::test {

enum class Prim { Pixel, Solid, Pattern, DotGrid };

struct PrimCall {
    Prim prim;
    int x1, y1, x2 = 0, y2 = 0, extra = 0;
    bool operator==(const PrimCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PrimCall& c) {
    static const char* names[] = {"plot_pixel", "solid_line", "pattern_line", "plot_dot_grid"};
    return os << names[int(c.prim)] << "(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ", " << c.extra << ")";
}

using Pixels = std::set<std::pair<int, int>>;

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
        driver().raster = &kRecorder;
    }
    static std::vector<PrimCall>& log() {
        static std::vector<PrimCall> calls;
        return calls;
    }

    Pixels lit() {
        Pixels p;
        const std::span<uint8_t> d = display();
        for (int y = 0; y < 728; ++y)
            for (int x = 0; x < 720; ++x)
                if (d[size_t(y * 90 + x / 8)] & (0x80 >> (x & 7))) p.insert({x, y});
        return p;
    }

    // The pixels a primitive draws on its own, on a cleared display (which it leaves cleared).
    Pixels drawn_by(void (*prim)(raster::DisplayMemory, uint16_t, uint16_t, uint16_t, uint16_t), int x1, int y1,
                    int x2, int y2) {
        const std::vector<uint8_t> saved(display().begin(), display().end());
        std::fill(display().begin(), display().end(), 0);
        prim(frame::display(driver()), uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2));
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

private:
    static const raster::RasterOps& orops() { return raster::raster_ops(raster::RasterMode::Or); }
    static void rec_pixel(raster::DisplayMemory m, uint16_t x, uint16_t y) {
        log().push_back({Prim::Pixel, x, y});
        orops().plot_pixel(m, x, y);
    }
    static void rec_solid(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        log().push_back({Prim::Solid, x1, y1, x2, y2});
        orops().solid_line(m, x1, y1, x2, y2);
    }
    static void rec_pattern(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        log().push_back({Prim::Pattern, x1, y1, x2, y2});
        orops().pattern_line(m, x1, y1, x2, y2);
    }
    static void rec_fill(raster::DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        orops().fill_block(m, x1, y1, x2, y2);
    }
    static void rec_dot_grid(raster::DisplayMemory m, uint16_t x, uint16_t y, uint16_t step, uint16_t nx,
                             uint16_t ny) {
        log().push_back({Prim::DotGrid, x, y, step, nx, ny});
        orops().plot_dot_grid(m, x, y, step, nx, ny);
    }
    static constexpr raster::RasterOps kRecorder{raster::RasterMode::Or, &rec_pixel, &rec_solid, &rec_pattern,
                                                 &rec_fill, &rec_dot_grid};
};

}  // namespace cpt::test
