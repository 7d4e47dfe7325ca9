// GeometryTest with an opened display (a ZoomMap for divisors up to 4) and a
// full-screen window at origin (0, 0), plus what the shape tests share:
// pictures of display regions, the rows of the SpanTable in the WorkBuffer,
// and the pixels of each row that the figures light.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/driver/work_buffer.h"
#include "geometry/geometry_fixture.h"
#include "raster/raster_test_support.h"

namespace cpt::test {

class ShapesTest : public GeometryTest {
protected:
    void SetUp() override { ASSERT_EQ(open(4).status, 0); }

    // The region (x0, y0) to (x0 + width - 1, y0 + height - 1) as rows of '#' and '.'.
    std::string region(int x0, int y0, int width, int height) { return picture(display(), x0, y0, width, height); }

    // Row i of the SpanTable as it lies in the WorkBuffer: (min_x, max_x).
    std::pair<int, int> table_row(int i) {
        const driver::WorkBuffer wb = driver::work_buffer(driver());
        return {wb.word(size_t(2 * i)), wb.word(size_t(2 * i + 1))};
    }

    // Per screen row, the leftmost and rightmost lit pixel.
    std::map<int, std::pair<int, int>> row_extents() {
        std::map<int, std::pair<int, int>> out;
        for (const auto& [x, y] : lit()) {
            auto [it, fresh] = out.try_emplace(y, x, x);
            if (!fresh) {
                it->second.first = std::min(it->second.first, x);
                it->second.second = std::max(it->second.second, x);
            }
        }
        return out;
    }

    void clear_display() { std::fill(display().begin(), display().end(), 0); }
};

}  // namespace cpt::test
