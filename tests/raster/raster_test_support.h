// Helpers for the raster tests: a bare 64 KiB display for the primitives and
// a whole-memory comparison that names the bytes a call changed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"
#include "reference/bresenham.h"
#include "support/pictures.h"

namespace cpt::test {

// A bare display segment for calling the primitives directly.
class DisplayBuffer {
public:
    DisplayBuffer() : bytes_(raster::kDisplayBytes, 0) {}
    raster::DisplayMemory memory() { return {bytes_.data()}; }
    std::span<uint8_t> bytes() { return bytes_; }
    void fill(uint8_t v) { std::fill(bytes_.begin(), bytes_.end(), v); }

private:
    std::vector<uint8_t> bytes_;
};

// Offsets where two equal-sized byte runs differ, outside the given
// half-open [begin, end) ranges.
inline std::vector<size_t> changed_outside(std::span<const uint8_t> before, std::span<const uint8_t> after,
                                           const std::vector<std::pair<size_t, size_t>>& allowed) {
    std::vector<size_t> out;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        bool ok = false;
        for (const auto& [b, e] : allowed) ok = ok || (i >= b && i < e);
        if (!ok) out.push_back(i);
    }
    return out;
}

using reference::bresenham_pixels;

}  // namespace cpt::test
