// The pixels of a line, walked without a decision per pixel.
//
// A pixel's bit address is y * 720 + x; its byte is the address >> 3 and its
// bit the address & 7, since a row is a whole number of bytes. Walked from its
// left end (shallow, |dx| >= |dy|) or its top end (steep), pixel i = 0..major of
// a line lies at
//     start + i * major_step + k(i) * minor_step,
// where k(i), the minor steps Bresenham's loop has taken by pixel i (stepping
// when d > 0, so a tie does not step), is (2 * minor * i + major - 1) div
// (2 * major). Keeping the remainder r of that division, k moves on s pixels
// by one comparison, and the pixel after any pixel is one comparison away: so
// the walk visits pixels i and i + 1 for i = 0, s, 2s, ..., with no chain of
// decisions through the pixels in between. The same walk serves both axes.
#pragma once

#include <cstdint>
#include <utility>

#include "cptdrv/raster/display_memory.h"

namespace cpt::raster {

inline constexpr uint32_t kRowBits = uint32_t(kRowBytes) * 8;

struct LineWalk {
    uint32_t start;       // bit address of pixel 0
    uint32_t major_step;  // steps wrap modulo 2^32: -720 is 2^32 - 720
    uint32_t minor_step;
    uint32_t major, minor;  // minor <= major
};

// Precondition: both ends on the display. A line with |dx| >= |dy| is walked
// along x from its left end, any other along y from its top end, so either
// order of the ends gives the same pixels.
inline LineWalk line_walk(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint32_t adx = x1 <= x2 ? uint32_t(x2 - x1) : uint32_t(x1 - x2);
    const uint32_t ady = y1 <= y2 ? uint32_t(y2 - y1) : uint32_t(y1 - y2);
    const bool shallow = adx >= ady;
    if (shallow ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const uint32_t start = uint32_t(kRowTable[y1]) * 8 + x1;
    if (shallow) return {start, 1, y1 <= y2 ? kRowBits : uint32_t(-kRowBits), adx, ady};
    return {start, kRowBits, x1 <= x2 ? 1u : uint32_t(-1), ady, adx};
}

// Calls visit(bit address) for pixels i and i + 1, i = 0, S, 2S, ..., each
// while it lies on the line: every pixel for S = 2, positions 0, 1, 4, 5, ...
// for S = 4. Addresses past the line's end are computed but never visited.
template <uint32_t S, typename Visit>
inline void walk_pairs(const LineWalk& w, Visit visit) {
    static_assert(S >= 2);
    if (w.major == 0) {
        visit(w.start);
        return;
    }
    const uint32_t divisor = 2 * w.major, rise = 2 * w.minor;
    const uint32_t jump = S * w.major_step + (S * rise / divisor) * w.minor_step;
    const uint32_t jump_rest = S * rise % divisor;
    uint32_t p = w.start, r = w.major - 1;
    for (uint32_t n = (w.major + S - 1) / S; n != 0; --n) {
        visit(p);
        visit(p + w.major_step + (r + rise >= divisor ? w.minor_step : 0));
        r += jump_rest;
        const bool carry = r >= divisor;
        r = carry ? r - divisor : r;
        p += jump + (carry ? w.minor_step : 0);
    }
    if (w.major % S == 0) visit(p);
}

// The runs of a shallow line, one per row it crosses: pixel i lies on row k(i)
// (above), so row j holds the pixels from first(j) to first(j + 1) - 1, where
// first(j) = ceil((2 * major * j - major + 1) / (2 * minor)) for j >= 1,
// first(0) = 0, and the last row ends at pixel major. Calls run(x_first,
// x_last, y) for each row from the left end, with the same pixels, ties
// included, as the walk above. Precondition: both ends on the display,
// 0 < |dy| <= |dx|.
// The same pixels as walk_pairs<2>, one at a time with the error kept below
// the divisor: no division to set up, which is most of a short line's cost.
template <typename Visit>
inline void walk_pixels(const LineWalk& w, Visit visit) {
    const uint32_t divisor = 2 * w.major, rise = 2 * w.minor;
    uint32_t p = w.start, r = w.major - 1;
    visit(p);
    for (uint32_t n = w.major; n != 0; --n) {
        r += rise;
        const bool carry = r >= divisor;
        r = carry ? r - divisor : r;
        p += w.major_step + (carry ? w.minor_step : 0);
        visit(p);
    }
}

// The same pixels when minor == major: every step then carries, so the walk
// is one fixed stride.
template <typename Visit>
inline void walk_diagonal(const LineWalk& w, Visit visit) {
    const uint32_t stride = w.major_step + w.minor_step;
    uint32_t p = w.start;
    visit(p);
    for (uint32_t n = w.major; n != 0; --n) visit(p += stride);
}

template <typename Run>
inline void walk_shallow_runs(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Run run) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const uint32_t major = uint32_t(x2 - x1);
    const uint32_t minor = y1 <= y2 ? uint32_t(y2 - y1) : uint32_t(y1 - y2);
    const int32_t step = y1 <= y2 ? 1 : -1;
    const uint32_t divisor = 2 * minor;
    // first(j + 1) = first(j) + q or q + 1, carried by the ceiling's excess e.
    const uint32_t q = 2 * major / divisor, rest = 2 * major % divisor;
    uint32_t next = (major + divisor) / divisor;  // ceil((major + 1) / divisor)
    uint32_t excess = next * divisor - (major + 1);
    uint32_t first = 0;
    int32_t y = y1;
    for (uint32_t j = 0; j < minor; ++j, y += step) {
        run(uint16_t(x1 + first), uint16_t(x1 + next - 1), uint16_t(y));
        first = next;
        if (rest > excess) {
            next += q + 1;
            excess += divisor - rest;
        } else {
            next += q;
            excess -= rest;
        }
    }
    run(uint16_t(x1 + first), x2, uint16_t(y));
}

}  // namespace cpt::raster
