#include "cptdrv/shapes/oval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/raster_ops.h"
#include "cptdrv/shapes/wide_line.h"

namespace cpt::shapes {

namespace {

enum class OvalKind { Circle, Wide, Tall };

// What every oval does first: the centre becomes the current position before
// anything is tested; then the figure is dropped when it lies wholly beyond
// one side of the window, or a radius is 0. Radii above 32767 (negative ones
// among them) are dropped as well: the midpoint walk and the products of the
// filled circle are not made for them.
bool oval_start(driver::Driver& d, int16_t cx, int16_t cy, int16_t a, int16_t b) {
    driver::DrawingState& s = d.state;
    s.cur_x = cx;
    s.cur_y = cy;
    if (int16_t(cx - a) > s.clip_xmax || int16_t(cx + a) < s.clip_xmin) return false;
    if (int16_t(cy - b) > s.clip_ymax || int16_t(cy + b) < s.clip_ymin) return false;
    return a > 0 && b > 0;
}

bool filled(uint16_t flag) { return uint8_t(flag) != 0; }

// The midpoint walk over one eighth of the circle of radius rho, from (0, rho)
// while x < y, with one more visit when it ends on x = y. D = 0 takes the
// south-east step, and south_east(x, y) is told of each before y is lowered.
// The working values are 32 bits wide, so radii up to 32767 walk as smaller
// ones do.
template <typename Visit, typename SouthEast>
void midpoint_walk(int32_t rho, Visit visit, SouthEast south_east) {
    int32_t x = 0, y = rho, dv = 1 - rho, t1 = 1, t2 = 1 - 2 * rho;
    for (;;) {
        visit(x, y);
        t1 += 2;
        // Written as selections, so that where south_east does nothing (the
        // outline) the step carries no branch.
        const bool east = dv < 0;
        if (!east) south_east(x, y);
        t2 += east ? 2 : 4;
        dv += east ? t1 : t2;
        y -= east ? 0 : 1;
        ++x;
        if (x < y) continue;
        if (x == y) visit(x, y);
        return;
    }
}

struct Offset {
    int32_t dx, dy;
};
using VisitPoints = std::array<Offset, 8>;

// The eight points of a visit, in their order, relative to the centre (the
// current position). For an oval the half circles move apart by gap: the
// right one right and the left one left (wide), the lower one down and the
// upper one up (tall), so gap goes with the sign of the coordinate it moves.
VisitPoints oval_points(OvalKind kind, int32_t gap, int32_t x, int32_t y) {
    const int32_t gx = kind == OvalKind::Wide ? gap : 0, gy = kind == OvalKind::Tall ? gap : 0;
    return {{{x + gx, y + gy},
             {y + gx, x + gy},
             {y + gx, -x - gy},
             {-y - gx, -x - gy},
             {-y - gx, x + gy},
             {x + gx, -y - gy},
             {-x - gx, -y - gy},
             {-x - gx, y + gy}}};
}

// The window at zoom 1 with every point of it on the display: logical x
// lands on screen column x + kx, logical y on screen row y + ky.
struct WindowOnDisplay {
    int32_t xmin, ymin, xmax, ymax, kx, ky;
};

std::optional<WindowOnDisplay> window_on_display(const driver::DrawingState& s) {
    const WindowOnDisplay w{s.clip_xmin,
                            s.clip_ymin,
                            s.clip_xmax,
                            s.clip_ymax,
                            int32_t(s.origin_x) - s.clip_xmin,
                            int32_t(s.origin_y) - s.clip_ymin};
    if (s.zoom != 1 || w.xmin > w.xmax || w.ymin > w.ymax) return std::nullopt;
    if (w.xmin + w.kx < 0 || w.xmax + w.kx > raster::kMaxX || w.ymin + w.ky < 0 || w.ymax + w.ky > raster::kMaxY)
        return std::nullopt;
    return w;
}

// Whether v - r .. v + r stays within the 16-bit coordinates.
bool reach_fits_16(int32_t v, int32_t r) { return v - r >= INT16_MIN && v + r <= INT16_MAX; }

// Where the centre lands on the display when the figure's box (cx +- a,
// cy +- b) lies inside the window at zoom 1 and lands wholly on the display:
// then every point passes plot_logical_point's clip and maps by the origin
// alone. Nothing otherwise.
std::optional<geometry::ScreenPoint> unclipped_centre(const driver::DrawingState& s, int16_t cx, int16_t cy, int16_t a,
                                                      int16_t b) {
    const int32_t left = int32_t(cx) - a, right = int32_t(cx) + a, top = int32_t(cy) - b, bottom = int32_t(cy) + b;
    if (s.zoom != 1 || left < s.clip_xmin || right > s.clip_xmax || top < s.clip_ymin || bottom > s.clip_ymax)
        return std::nullopt;
    const int32_t kx = int32_t(s.origin_x) - s.clip_xmin, ky = int32_t(s.origin_y) - s.clip_ymin;
    if (left + kx < 0 || right + kx > raster::kMaxX || top + ky < 0 || bottom + ky > raster::kMaxY) return std::nullopt;
    return geometry::ScreenPoint{uint16_t(cx + kx), uint16_t(cy + ky)};
}

// A dot's byte write as one 32-bit word: the offset in the low half, the
// BitMask byte above it, as raster::ByteWrite lies in memory.
static_assert(sizeof(raster::ByteWrite) == sizeof(uint32_t) && offsetof(raster::ByteWrite, mask) == 2 &&
              std::endian::native == std::endian::little);
constexpr uint32_t kMaskShift = 16;

// Per screen column, its byte within a row and its BitMask bit as such a
// word: a row's offset added gives the dot's write (no carry, the sum being
// an offset on the display).
constexpr std::array<uint32_t, raster::kMaxX + 1> kColumnWrite = [] {
    std::array<uint32_t, raster::kMaxX + 1> t{};
    for (uint32_t x = 0; x <= raster::kMaxX; ++x) t[x] = (x >> 3) | uint32_t(raster::kBitMask[x & 7]) << kMaskShift;
    return t;
}();

// The outline of a figure unclipped_centre accepts: every dot on the display,
// so each visit's eight dots go to the display as the byte writes plot_pixel
// would make, in oval_points' order, a batch at a time. The eight dots share
// four columns (the centres of the half circles, plus or minus x or y),
// looked up once a visit, and four rows, stepped from the visit before.
void plot_unclipped(driver::Driver& d, raster::DisplayMemory display, geometry::ScreenPoint centre, OvalKind kind,
                    int32_t gap, int32_t rho) {
    constexpr size_t kBatchWrites = 256;
    constexpr size_t kVisitDots = std::tuple_size_v<VisitPoints>;
    std::array<raster::ByteWrite, kBatchWrites> writes;  // only the first n are ever read
    size_t n = 0;
    const auto combine = d.raster->combine_bytes;
    const auto flush = [&] { combine(display, 0, writes.data(), uint16_t(n)); };
    const int32_t gx = kind == OvalKind::Wide ? gap : 0, gy = kind == OvalKind::Tall ? gap : 0;
    // The columns of the right and left half circles' centres, and the rows of
    // the lower and upper ones'. Every index below stays on the display.
    const uint32_t* const right = &kColumnWrite[size_t(centre.x + gx)];
    const uint32_t* const left = &kColumnWrite[size_t(centre.x - gx)];
    const uint32_t lower = raster::kRowTable[size_t(centre.y + gy)];
    const uint32_t upper = raster::kRowTable[size_t(centre.y - gy)];
    using Lanes = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t kUp = uint32_t(-raster::kRowBytes), kDown = raster::kRowBytes;
    // The rows of dots 0-3 and 4-7, stepped as x grows and as y is lowered.
    const uint32_t y_rows = uint32_t(rho) * raster::kRowBytes;
    Lanes rows_a{lower + y_rows, lower, upper, upper}, rows_b{lower, upper - y_rows, upper - y_rows, lower + y_rows};
    constexpr Lanes kStepA{0, kDown, kUp, kUp}, kStepB{kDown, 0, 0, 0};
    constexpr Lanes kLowerA{kUp, 0, 0, 0}, kLowerB{0, kDown, kDown, kUp};
    midpoint_walk(
        rho,
        [&](int32_t x, int32_t y) {
            if (n + kVisitDots > kBatchWrites) {
                flush();
                n = 0;
            }
            const uint32_t rpx = right[x], rpy = right[y], lmy = left[-y], lmx = left[-x];
            // oval_points' order: (x, y), (y, x), (y, -x), (-y, -x), (-y, x), (x, -y), (-x, -y), (-x, y).
            const Lanes wa = rows_a + Lanes{rpx, rpy, rpy, lmy}, wb = rows_b + Lanes{lmy, rpx, lmx, lmx};
            std::memcpy(&writes[n], &wa, sizeof wa);
            std::memcpy(&writes[n + 4], &wb, sizeof wb);
            n += kVisitDots;
            rows_a += kStepA;
            rows_b += kStepB;
        },
        [&](int32_t, int32_t) {
            rows_a += kLowerA;
            rows_b += kLowerB;
        });
    if (n != 0) flush();
}

// The outline of a figure whose window lands on the display at zoom 1 but
// cuts the figure: as plot_logical_point would, only the dots inside the
// window are drawn, as plot_pixel's byte writes. The visits are taken a
// chunk at a time; a visit's x is its number and its y falls as x grows, so
// of each of the eight dots of oval_points the visits that put it inside the
// window are one run, found from the window's edges on the axis x moves
// along and by trimming the chunk's ends on the other. The dots go to
// combine_bytes a chunk at a time, an eighth after another: in either mode
// the order of the combines does not change the bytes.
class ClippedOutline {
public:
    ClippedOutline(driver::Driver& d, const WindowOnDisplay& w, int32_t cx, int32_t cy, OvalKind kind, int32_t gap)
        : d_(d) {
        const int32_t gx = kind == OvalKind::Wide ? gap : 0, gy = kind == OvalKind::Tall ? gap : 0;
        // A dot s (v + g) from the centre c lies within lo..hi for v in the range.
        const auto range = [](int32_t lo, int32_t hi, int32_t c, int32_t g, int32_t sign) {
            return sign > 0 ? Range{lo - c - g, hi - c - g} : Range{c - hi - g, c - lo - g};
        };
        for (int k = 0; k < 2; ++k) {
            const int32_t sign = k == 0 ? 1 : -1;
            columns_[k] = range(w.xmin, w.xmax, cx, gx, sign);
            rows_[k] = range(w.ymin, w.ymax, cy, gy, sign);
            column_[k] = cx + w.kx + sign * gx;
            row_[k] = cy + w.ky + sign * gy;
        }
    }

    void visit(int32_t x, int32_t y) {
        ys_[size_t(x - first_)] = y;
        if (x - first_ + 1 == kChunk) flush(kChunk);
    }
    void finish(int32_t visits) {
        if (visits > first_) flush(visits - first_);
    }

private:
    static constexpr int32_t kChunk = 64;
    static constexpr size_t kDots = std::tuple_size_v<VisitPoints>;

    struct Range {
        int32_t lo, hi;
    };

    // The chunk's visits a .. b - 1 whose y lies within r: y falls as x grows,
    // so those above r come first and those below it last.
    Range trim(int32_t n, Range r) const {
        int32_t a = 0, b = n;
        while (a < b && ys_[size_t(a)] > r.hi) ++a;
        while (a < b && ys_[size_t(b - 1)] < r.lo) --b;
        return {a, b};
    }

    // The eighth with dot (sh (u + gx), sv (w + gy)) from the centre, where
    // (u, w) is (x, y), or (y, x) when Swapped; by_y holds the chunk's visits
    // whose y keeps the dot inside the window.
    template <bool Swapped, int32_t Sh, int32_t Sv>
    raster::ByteWrite* eighth(Range by_y, raster::ByteWrite* out) const {
        constexpr size_t h = Sh > 0 ? 0 : 1, v = Sv > 0 ? 0 : 1;
        const Range x_range = Swapped ? rows_[v] : columns_[h];
        // Locals, which the stores of the writes cannot reach.
        const int32_t first = first_, column = column_[h], row = row_[v];
        const int32_t a = std::max(x_range.lo - first, by_y.lo), b = std::min(x_range.hi - first + 1, by_y.hi);
        const int32_t* const ys = ys_.data();
        for (int32_t i = a; i < b; ++i, ++out) {
            const int32_t x = first + i, y = ys[i];
            const int32_t across = Swapped ? y : x, down = Swapped ? x : y;
            const uint32_t write =
                kColumnWrite[size_t(column + Sh * across)] + raster::kRowTable[size_t(row + Sv * down)];
            std::memcpy(out, &write, sizeof write);
        }
        return out;
    }

    void flush(int32_t n) {
        // Each range of y serves two eighths.
        const Range columns_right = trim(n, columns_[0]), columns_left = trim(n, columns_[1]);
        const Range rows_below = trim(n, rows_[0]), rows_above = trim(n, rows_[1]);
        raster::ByteWrite* out = writes_.data();
        out = eighth<false, 1, 1>(rows_below, out);
        out = eighth<true, 1, 1>(columns_right, out);
        out = eighth<true, 1, -1>(columns_right, out);
        out = eighth<true, -1, -1>(columns_left, out);
        out = eighth<true, -1, 1>(columns_left, out);
        out = eighth<false, 1, -1>(rows_above, out);
        out = eighth<false, -1, -1>(rows_above, out);
        out = eighth<false, -1, 1>(rows_below, out);
        if (out != writes_.data())
            d_.raster->combine_bytes(driver::display(d_), 0, writes_.data(), uint16_t(out - writes_.data()));
        first_ += n;
    }

    driver::Driver& d_;
    // Per sign, + then -: the range of v that keeps s (v + g) inside the
    // window's columns and rows, and the screen column and row of the half
    // circle's centre.
    std::array<Range, 2> columns_, rows_;
    std::array<int32_t, 2> column_, row_;
    int32_t first_ = 0;                                     // the x of the chunk's first visit
    std::array<int32_t, kChunk> ys_;                        // only the chunk's visits are ever read
    std::array<raster::ByteWrite, kChunk * kDots> writes_;  // only those of the chunk are ever read
};

// The straight sides first, then the points of every visit.
void outline(driver::Driver& d, int16_t cx, int16_t cy, int16_t a, int16_t b, OvalKind kind, int16_t rho, int16_t gap) {
    const auto at = [](int16_t base, int32_t v) { return int16_t(base + v); };
    if (kind == OvalKind::Wide) {
        geometry::line(d, at(cx, -gap), at(cy, b), at(cx, gap), at(cy, b));
        geometry::line(d, at(cx, -gap), at(cy, -b), at(cx, gap), at(cy, -b));
    } else if (kind == OvalKind::Tall) {
        geometry::line(d, at(cx, a), at(cy, -gap), at(cx, a), at(cy, gap));
        geometry::line(d, at(cx, -a), at(cy, -gap), at(cx, -a), at(cy, gap));
    }
    d.state.cur_x = cx;
    d.state.cur_y = cy;
    const raster::DisplayMemory display = driver::select_display(d);
    const auto none = [](int32_t, int32_t) {};
    if (const std::optional<geometry::ScreenPoint> centre = unclipped_centre(d.state, cx, cy, a, b)) {
        plot_unclipped(d, display, *centre, kind, gap, rho);
        return;
    }
    if (const std::optional<WindowOnDisplay> w = window_on_display(d.state);
        w && reach_fits_16(cx, a) && reach_fits_16(cy, b)) {
        ClippedOutline clipped(d, *w, cx, cy, kind, gap);
        int32_t visits = 0;
        midpoint_walk(
            rho,
            [&](int32_t x, int32_t y) {
                clipped.visit(x, y);
                visits = x + 1;
            },
            none);
        clipped.finish(visits);
        return;
    }
    // plot_oval_points: each point clipped and mapped on its own.
    midpoint_walk(
        rho,
        [&](int32_t x, int32_t y) {
            for (const Offset& o : oval_points(kind, gap, x, y))
                geometry::plot_logical_point(d, display, int16_t(o.dx), int16_t(o.dy));
        },
        none);
}

// Rows cy + p and cy - p, each from cx - q to cx + q.
void disc_row_pair(driver::Driver& d, int16_t cx, int16_t cy, uint16_t p, uint16_t q) {
    const int16_t left = int16_t(cx - q), right = int16_t(cx + q);
    geometry::line(d, left, int16_t(cy + p), right, int16_t(cy + p));
    geometry::line(d, left, int16_t(cy - p), right, int16_t(cy - p));
}

// The rows disc_row_pair would draw for a disc at zoom 1 whose window lands
// on the display, gathered a screen row each and handed to row_spans in one
// call: each row is clipped to the window as the line entry clips it, and
// every row of the disc gets one pair but the centre row, which gets two, so
// in XOR mode it is left as it was. The position ends where the last pair's
// second line leaves it.
void disc_rows(driver::Driver& d, const WindowOnDisplay& w, int32_t cx, int32_t cy, int32_t rho) {
    const int32_t top = std::max(cy - rho, w.ymin), bottom = std::min(cy + rho, w.ymax);
    std::array<raster::Span, raster::kRows> spans;
    const auto row = [&](int32_t y, int32_t q) {
        if (y < top || y > bottom) return;
        const int32_t a = std::max(cx - q, w.xmin), b = std::min(cx + q, w.xmax);
        spans[size_t(y - top)] = a <= b ? raster::Span{uint16_t(a + w.kx), uint16_t(b + w.kx)} : raster::Span{1, 0};
    };
    int32_t last_p = 0, last_q = 0;
    const auto pair = [&](int32_t p, int32_t q) {
        row(cy + p, q);
        row(cy - p, q);
        last_p = p;
        last_q = q;
    };
    midpoint_walk(rho, pair, [&](int32_t x, int32_t y) { pair(y, x); });
    if (d.raster->mode == raster::RasterMode::Xor && cy >= top && cy <= bottom) spans[size_t(cy - top)] = {1, 0};
    if (top <= bottom)
        d.raster->row_spans(driver::display(d), uint16_t(top + w.ky), spans.data(), uint16_t(bottom - top + 1));
    d.state.cur_x = int16_t(cx + last_q);
    d.state.cur_y = int16_t(cy - last_p);
}

// One row pair a visit and one a south-east step, their offsets multiplied by
// the zoom divisor so that each screen row of the disc is drawn once. A disc
// whose products would leave 16 bits is not drawn.
void filled_circle(driver::Driver& d, int16_t cx, int16_t cy, int16_t rho) {
    const std::optional<WindowOnDisplay> w = window_on_display(d.state);
    if (w && reach_fits_16(cx, rho) && reach_fits_16(cy, rho)) {
        disc_rows(d, *w, cx, cy, rho);
        return;
    }
    const uint32_t z = d.state.zoom != 1 ? d.state.zoom : 1;
    if (uint32_t(rho) * z > UINT16_MAX) return;
    const auto zoomed = [z](int32_t v) { return uint16_t(uint32_t(v) * z); };
    midpoint_walk(
        rho, [&](int32_t x, int32_t y) { disc_row_pair(d, cx, cy, zoomed(x), zoomed(y)); },
        [&](int32_t x, int32_t y) { disc_row_pair(d, cx, cy, zoomed(y), zoomed(x)); });
}

void circle(driver::Driver& d, int16_t cx, int16_t cy, int16_t radius, uint16_t flag) {
    if (filled(flag)) filled_circle(d, cx, cy, radius);
    else outline(d, cx, cy, radius, radius, OvalKind::Circle, radius, 0);
}

}  // namespace

void oval(driver::Driver& d, int16_t cx, int16_t cy, int16_t a, int16_t b, uint16_t flag) {
    if (!oval_start(d, cx, cy, a, b)) return;
    if (a == b) {
        circle(d, cx, cy, a, flag);
        return;
    }
    const OvalKind kind = a > b ? OvalKind::Wide : OvalKind::Tall;
    const int16_t rho = std::min(a, b);
    const int16_t gap = int16_t(std::max(a, b) - rho);
    if (!filled(flag)) {
        outline(d, cx, cy, a, b, kind, rho, gap);
        return;
    }
    const uint16_t width = uint16_t(2 * rho + 1);
    if (kind == OvalKind::Wide) wide_line(d, int16_t(cx - gap), cy, int16_t(cx + gap), cy, width, kRoundedEnds);
    else wide_line(d, cx, int16_t(cy - gap), cx, int16_t(cy + gap), width, kRoundedEnds);
}

void oval_rel(driver::Driver& d, int16_t dx, int16_t dy, int16_t a, int16_t b, uint16_t flag) {
    oval(d, int16_t(d.state.cur_x + dx), int16_t(d.state.cur_y + dy), a, b, flag);
}

void oval_circle(driver::Driver& d, int16_t cx, int16_t cy, int16_t radius, uint16_t flag) {
    if (!oval_start(d, cx, cy, radius, radius)) return;
    circle(d, cx, cy, radius, flag);
}

}  // namespace cpt::shapes
