// The mode-following primitives, instantiated once for OR and once for XOR.
//
//   plot_pixel            one BitMask byte
//   solid_line            horizontal (span) | vertical | diagonal | shallow | steep
//   pattern_line          shallow or steep loop, BitMask AND the line pattern
//   fill_block            one column through solid_line, else a span per row
//   plot_dot_grid         one row's BitMask bytes gathered, then combined into every row
#include "raster/raster_ops.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "raster/combine.h"
#include "raster/span.h"

namespace cpt::raster {

namespace {

// Two pixels on, two off; restarted by every pattern_line call.
constexpr std::array<uint8_t, 4> kLinePattern{0xFF, 0xFF, 0x00, 0x00};

template <typename Combine>
struct SpanCombine {
    static void partial(uint8_t& byte, uint8_t mask) { Combine::apply(byte, mask); }
    static void whole(uint8_t* bytes, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) Combine::apply(bytes[i], 0xFF);
    }
};

template <typename Combine>
void plot_pixel(DisplayMemory display, uint16_t x, uint16_t y) {
    const ScreenAddress a = screen_address(x, y);
    Combine::apply(display[a.offset], kBitMask[a.bit]);
}

// Bresenham along the major axis. Plot receives each pixel in drawing order.
// The caller has put the points in drawing order (left to right, or top to bottom).
template <typename Plot>
inline void shallow_loop(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Plot plot) {
    const int adx = int(x2) - int(x1);
    const int ady = std::abs(int(y2) - int(y1));
    const int ystep = y1 <= y2 ? 1 : -1;
    int d = 2 * ady - adx;
    int x = x1, y = y1;
    plot(uint16_t(x), uint16_t(y));
    while (x < int(x2)) {
        ++x;
        if (d > 0) {
            y += ystep;
            d += 2 * ady - 2 * adx;
        } else {
            d += 2 * ady;
        }
        plot(uint16_t(x), uint16_t(y));
    }
}

template <typename Plot>
inline void steep_loop(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, Plot plot) {
    const int ady = int(y2) - int(y1);
    const int adx = std::abs(int(x2) - int(x1));
    const int xstep = x1 <= x2 ? 1 : -1;
    int d = 2 * adx - ady;
    int x = x1, y = y1;
    plot(uint16_t(x), uint16_t(y));
    while (y < int(y2)) {
        ++y;
        if (d > 0) {
            x += xstep;
            d += 2 * adx - 2 * ady;
        } else {
            d += 2 * adx;
        }
        plot(uint16_t(x), uint16_t(y));
    }
}

// Runs the shallow loop (adx >= ady) or the steep loop, after the exchange that
// makes it draw from the left or from the top.
template <typename Plot>
inline void bresenham(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, bool shallow, Plot plot) {
    if (shallow) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        shallow_loop(x1, y1, x2, y2, plot);
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        steep_loop(x1, y1, x2, y2, plot);
    }
}

template <typename Combine>
void solid_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    if (y1 == y2) {
        write_span<SpanCombine<Combine>>(display, screen_address(x1, y1).offset, x1, x2);
        return;
    }
    if (x1 == x2) {
        ScreenAddress a = screen_address(x1, y1);
        const uint8_t mask = kBitMask[a.bit];
        for (uint16_t y = y1;; a.offset = uint16_t(a.offset + kRowBytes)) {
            Combine::apply(display[a.offset], mask);
            if (y++ == y2) break;
        }
        return;
    }
    const int adx = std::abs(int(x2) - int(x1));
    const int ady = std::abs(int(y2) - int(y1));
    if (adx == ady) {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        ScreenAddress a = screen_address(x1, y1);
        const bool right = x2 > x1;
        uint8_t bit = a.bit;
        uint16_t offset = a.offset;
        for (int i = 0;; ++i) {
            Combine::apply(display[offset], kBitMask[bit]);
            if (i == ady) break;
            offset = uint16_t(offset + kRowBytes);
            if (right) {
                if (bit == 7) ++offset;
                bit = uint8_t((bit + 1) & 7);
            } else {
                if (bit == 0) --offset;
                bit = uint8_t((bit - 1) & 7);
            }
        }
        return;
    }
    bresenham(x1, y1, x2, y2, adx > ady, [display](uint16_t x, uint16_t y) {
        const ScreenAddress a = screen_address(x, y);
        Combine::apply(display[a.offset], kBitMask[a.bit]);
    });
}

template <typename Combine>
void pattern_line(DisplayMemory display, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const int adx = std::abs(int(x2) - int(x1));
    const int ady = std::abs(int(y2) - int(y1));
    unsigned step = 0;
    bresenham(x1, y1, x2, y2, adx >= ady, [display, &step](uint16_t x, uint16_t y) {
        const ScreenAddress a = screen_address(x, y);
        Combine::apply(display[a.offset], uint8_t(kBitMask[a.bit] & kLinePattern[step]));
        step = (step + 1) & 3;
    });
}

template <typename Combine>
void fill_block(DisplayMemory display, uint16_t sx1, uint16_t sy1, uint16_t sx2, uint16_t sy2) {
    if (sx1 == sx2) {
        solid_line<Combine>(display, sx1, sy1, sx1, sy2);
        return;
    }
    uint16_t offset = screen_address(sx1, sy1).offset;
    for (uint32_t y = sy1; y <= sy2; ++y, offset = uint16_t(offset + kRowBytes))
        write_span<SpanCombine<Combine>>(display, offset, sx1, sx2);
}

// Every row of the grid holds the same dots, so their masks are gathered into
// one row once and that row is combined byte by byte into each grid row. The
// dots of a row are distinct pixels, so one combine of the gathered byte is the
// same as one combine per dot, in either mode.
template <typename Combine>
void plot_dot_grid(DisplayMemory display, uint16_t x, uint16_t y, uint16_t step, uint16_t nx, uint16_t ny) {
    std::array<uint8_t, kRowBytes> masks{};
    uint32_t pos = x;
    for (uint16_t i = 0; i < nx; ++i, pos += step) masks[pos >> 3] |= kBitMask[pos & 7];
    const uint16_t first = uint16_t(x >> 3);
    const uint16_t bytes = uint16_t(((pos - step) >> 3) - first + 1);
    uint32_t row = y;
    for (uint16_t r = 0; r < ny; ++r, row += step) {
        uint8_t* dst = &display[uint16_t(kRowTable[row] + first)];
        const uint8_t* src = masks.data() + first;
        for (uint16_t b = 0; b < bytes; ++b) Combine::apply(dst[b], src[b]);
    }
}

template <typename Combine>
constexpr RasterOps make_ops(RasterMode mode) {
    return {mode, &plot_pixel<Combine>, &solid_line<Combine>, &pattern_line<Combine>, &fill_block<Combine>,
            &plot_dot_grid<Combine>};
}

constexpr RasterOps kOrOps = make_ops<OrCombine>(RasterMode::Or);
constexpr RasterOps kXorOps = make_ops<XorCombine>(RasterMode::Xor);

}  // namespace

const RasterOps& raster_ops(RasterMode mode) { return mode == RasterMode::Or ? kOrOps : kXorOps; }

}  // namespace cpt::raster
