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

#include <array>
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

// Lines shorter than kShortWalk steps on both axes, the common case, are
// walked with no branch on their slope or direction beyond shallow or steep.
// A walk may start at either end: counted from the right or bottom end, pixel
// j has taken minor - k(major - j) = (2 * minor * j + major) div (2 * major)
// minor steps, so a tie steps, and the remainder starts one higher.
inline constexpr uint32_t kShortWalk = 16;

struct ShortWalk {
    uint32_t start;
    uint32_t major_step, minor_step;
    uint32_t major;
    uint32_t carries;  // bit i: pixel i + 1 takes a minor step
};

// kShortCarries[reversed][major][minor]: the steps at which the remainder
// carries, as bits, for the walk from the left or top end (reversed 0) or from
// the other (1). Where a carry computed on the way would chain each pixel's
// address to a compare on the one before, the table leaves each pixel one add
// behind the last, and no branch to mispredict.
inline constexpr auto kShortCarries = [] {
    std::array<std::array<std::array<uint16_t, kShortWalk>, kShortWalk>, 2> t{};
    for (uint32_t reversed = 0; reversed < 2; ++reversed)
        for (uint32_t major = 1; major < kShortWalk; ++major)
            for (uint32_t minor = 0; minor <= major; ++minor) {
                uint32_t r = major - 1 + reversed, bits = 0;
                for (uint32_t i = 0; i < major; ++i) {
                    r += 2 * minor;
                    if (r >= 2 * major) {
                        r -= 2 * major;
                        bits |= 1u << i;
                    }
                }
                t[reversed][major][minor] = uint16_t(bits);
            }
    return t;
}();

// A steep short line walked from (x1, y1), a pixel a row. The steps are chosen
// by masks, as a compiler turns a choice between two steps into a branch on
// the line's direction. Precondition: both ends on the display,
// |dx| <= |dy| < kShortWalk.
inline ShortWalk short_steep_walk(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const int32_t dx = int32_t(x2) - x1, dy = int32_t(y2) - y1;
    const uint32_t left = uint32_t(dx >> 31), up = uint32_t(dy >> 31);  // all ones, or 0
    const uint32_t adx = (uint32_t(dx) ^ left) - left, ady = (uint32_t(dy) ^ up) - up;
    return {uint32_t(kRowTable[y1]) * 8 + x1, (kRowBits ^ up) - up, 1 | left, ady, kShortCarries[up & 1][ady][adx]};
}

// What solid_line does with a line, by its steps.
enum class LineKind : uint8_t { ShortShallow, ShortSteep, OneStep, Sorted };

// A line's kind, and for a short shallow one its pixels' masks, in one
// lookup: the entry of steps (dx, dy) is kShortLines[uy * kShortLinesSide + ux]
// with ux = dx + kShortWalk - 1 and uy = dy + kShortWalk - 1. The last entry
// of each row, and the last row, are lines too long for the short walks.
struct ShortLine {
    uint32_t pixels;  // the line's pixels from its left end, bit 31 down
    uint16_t starts;  // bit 15 - i set when pixel i from the left end is the first of its row
    int8_t row_step;  // bytes from a row to the next towards the left end
    LineKind kind;
};

inline constexpr uint32_t kShortLinesSide = 2 * kShortWalk;

inline constexpr auto kShortLines = [] {
    std::array<ShortLine, kShortLinesSide * kShortLinesSide> t{};
    constexpr int32_t reach = kShortWalk - 1;
    for (uint32_t uy = 0; uy < kShortLinesSide; ++uy)
        for (uint32_t ux = 0; ux < kShortLinesSide; ++ux) {
            const int32_t dx = int32_t(ux) - reach, dy = int32_t(uy) - reach;
            const uint32_t adx = uint32_t(dx < 0 ? -dx : dx), ady = uint32_t(dy < 0 ? -dy : dy);
            ShortLine& e = t[uy * kShortLinesSide + ux];
            e.kind = adx > ady ? LineKind::ShortShallow : LineKind::ShortSteep;
            if (adx <= 1 && ady <= 1 && (adx | ady) != 0) e.kind = LineKind::OneStep;
            if (adx >= kShortWalk || ady >= kShortWalk) {
                e.kind = LineKind::Sorted;
                continue;
            }
            if (e.kind != LineKind::ShortShallow) continue;
            const uint32_t carries = kShortCarries[0][adx][ady];
            uint32_t starts = 0x8000;
            for (uint32_t i = 0; i < adx; ++i)
                if (carries >> i & 1) starts |= 0x4000u >> i;
            e.starts = uint16_t(starts);
            e.pixels = ~(~uint32_t(0) >> (adx + 1));
            // From the right end's row to the left end's: up when the line falls to the right.
            e.row_step = int8_t((dx < 0) == (dy < 0) ? -int32_t(kRowBytes) : int32_t(kRowBytes));
        }
    return t;
}();

// The entry of a line from (x1, y1) to (x2, y2); any line too long for the
// short walks is Sorted.
inline const ShortLine& short_line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint32_t ux = uint32_t(x2) - x1 + (kShortWalk - 1), uy = uint32_t(y2) - y1 + (kShortWalk - 1);
    const uint32_t index = (ux | uy) < kShortLinesSide ? uy * kShortLinesSide + ux : kShortLinesSide - 1;
    return kShortLines[index];
}

// A shallow short line as its rows' runs, from its right end, so that a run of
// pixels in one byte is one write and not a chain of writes each waiting for
// the last: calls run(offset, masks) with the masks of the four bytes from
// offset, a row at a time. Read big-endian, pixel p of those bytes is bit
// 31 - p, and the bytes start at the line's left end's byte on every row, so
// the line's pixels (at most 7 + 15 + 1 of them) are one run of bits; the run
// of the row furthest right starts at the lowest of the rows' first pixels.
// Peeling the rows off by their first pixels takes no shift by a variable count.
// Precondition: both ends on the display, line is the line's kShortLines
// entry, of kind ShortShallow.
template <typename Run>
inline void short_shallow_runs(const ShortLine& line, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Run run) {
    static_assert(7 + kShortWalk <= 32);
    const bool right_to_left = x1 > x2;
    const uint16_t left_x = right_to_left ? x2 : x1, right_y = right_to_left ? y1 : y2;
    const uint32_t bit = left_x & 7u;
    uint32_t pixels = line.pixels >> bit;
    uint32_t starts = uint32_t(line.starts) << (16 - bit);
    uint16_t offset = uint16_t(kRowTable[right_y] + (left_x >> 3));
    // The rows are counted from the ends, not the table, so that the loop's
    // end is known as soon as the call starts.
    const int32_t dy = int32_t(y2) - y1;
    const uint32_t up = uint32_t(dy >> 31);
    for (uint32_t rows = ((uint32_t(dy) ^ up) - up) + 1; rows != 0; --rows, offset = uint16_t(offset + line.row_step)) {
        const uint32_t first = starts & (0 - starts);
        const uint32_t row = pixels & ((first << 1) - 1);
        pixels ^= row;
        starts ^= first;
        run(offset, row);
    }
}

// Calls visit(bit address) for every pixel of the walk, first to last.
template <typename Visit>
inline void walk_short(const ShortWalk& w, Visit visit) {
    uint32_t p = w.start, carries = w.carries;
    visit(p);
    for (uint32_t n = w.major; n != 0; --n, carries >>= 1) {
        p += w.major_step + (w.minor_step & (0u - (carries & 1)));
        visit(p);
    }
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

// The runs of a shallow line, one per row it crosses: pixel i lies on row k(i)
// (above), so row j holds the pixels from first(j) to first(j + 1) - 1, where
// first(j) = ceil((2 * major * j - major + 1) / (2 * minor)) for j >= 1,
// first(0) = 0, and the last row ends at pixel major. Calls run(x_first,
// x_last, y) for each row from the left end, with the same pixels, ties
// included, as the walk above. Precondition: both ends on the display,
// 0 < |dy| <= |dx|.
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
