// Pixel sets and '#'/'.' pictures of display regions, for comparing what a
// figure drew with what a test expects; on failure both print as pictures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "cptdrv/raster/display_memory.h"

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

}  // namespace cpt::test
