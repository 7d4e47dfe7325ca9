// Helpers for the raster tests: a bare 64 KiB display for the primitives,
// pixel sets and '#'/'.' pictures of display regions, and a whole-memory
// comparison that names the bytes a call changed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "raster/display_memory.h"
#include "reference/bresenham.h"
#include "raster/raster_ops.h"

namespace cpt::test {

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

inline bool lit(std::span<const uint8_t> display, int x, int y) {
    return display[size_t(y * raster::kRowBytes + x / 8)] & (0x80 >> (x & 7));
}

// Lit pixels of the rows y0..y1 (all columns).
inline Pixels lit_pixels(std::span<const uint8_t> display, int y0 = 0, int y1 = raster::kMaxY) {
    Pixels out;
    for (int y = y0; y <= y1; ++y)
        for (int b = 0; b < raster::kRowBytes; ++b)
            if (display[size_t(y * raster::kRowBytes + b)] != 0)
                for (int x = b * 8; x < b * 8 + 8; ++x)
                    if (lit(display, x, y)) out.insert({x, y});
    return out;
}

// The region (x0, y0) to (x0 + width - 1, y0 + rows - 1) as rows of '#' (lit) and '.'.
inline std::string picture(std::span<const uint8_t> display, int x0, int y0, int width, int rows) {
    std::string s;
    for (int y = y0; y < y0 + rows; ++y) {
        for (int x = x0; x < x0 + width; ++x) s += lit(display, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Joins picture rows given one string each, for expectations written as pictures.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) (s += l) += '\n';
    return s;
}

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
