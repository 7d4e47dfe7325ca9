// A long script of the calls a drawing is mostly made of: short lines and
// small filled and inverted rectangles all over the display, the same text
// for the same count every time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cpt::bench {

inline std::string generated_script(size_t calls) {
    std::string s = "open_display _ 1 _\nset_clip 0 0 719 727\n";
    constexpr size_t kLongestLine = 32;
    s.reserve(s.size() + calls * kLongestLine);
    uint32_t seed = 0x2545F491u;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;  // a 32-bit LCG; its high bits are the random part
        return (seed >> 8) % n;
    };
    char line[kLongestLine + 8];
    for (size_t i = 0; i < calls; ++i) {
        const unsigned x = next(700), y = next(700), w = next(20), h = next(20);
        const char* entry = i % 2 == 0 ? "line" : i % 4 == 1 ? "fill_rect" : "invert_rect";
        std::snprintf(line, sizeof line, "%s %u %u %u %u\n", entry, x, y, x + w, y + h);
        s += line;
    }
    return s;
}

}  // namespace cpt::bench
