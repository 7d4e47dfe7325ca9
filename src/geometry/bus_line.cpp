#include "cptdrv/geometry/bus_line.h"

#include "cptdrv/geometry/clipped_line.h"

namespace cpt::geometry {

namespace {

// Above this divisor the outer strokes would fall on the middle one's pixels.
constexpr int16_t kMaxBusZoom = 2;
constexpr int kZoomedEntries = 4;

enum BusEntry : int { kSteep = 0, kShallow = 1, kFallingDiagonal = 2, kRisingDiagonal = 3 };

// |v| in 16 bits, as the table choice compares it: -32768 stays negative.
int16_t abs16(int16_t v) { return v < 0 ? int16_t(-v) : v; }

}  // namespace

const std::array<BusOffsets, 8> kBusOffsetTable{{
    {0, -1, 0, -1, 0, 1, 0, 1},
    {-1, 0, -1, 0, 1, 0, 1, 0},
    {-1, 0, 0, -1, 0, 1, 1, 0},
    {0, -1, 1, 0, -1, 0, 0, 1},
    {0, -2, 0, -2, 0, 2, 0, 2},
    {-2, 0, -2, 0, 2, 0, 2, 0},
    {-2, 0, 0, -2, 0, 2, 2, 0},
    {0, -2, 2, 0, -2, 0, 0, 2},
}};

int bus_offset_entry(int16_t dx, int16_t dy, uint16_t zoom) {
    const int16_t ax = abs16(dx), ay = abs16(dy);
    int entry = ax < ay ? kSteep : ax > ay ? kShallow : ((dx < 0) != (dy < 0)) ? kFallingDiagonal : kRisingDiagonal;
    if (zoom != 1) entry += kZoomedEntries;
    return entry;
}

void bus_line_rel(driver::Driver& d, int16_t dx, int16_t dy) {
    driver::DrawingState& s = d.state;
    const int16_t zoom = int16_t(s.zoom);
    if (zoom > kMaxBusZoom) {
        line_rel(d, dx, dy);
        return;
    }
    const int16_t x = s.cur_x, y = s.cur_y;
    if (dx == 0) {
        s.cur_x = int16_t(x - zoom);
        line_rel(d, 0, dy);
        s.cur_x = int16_t(x + zoom);
        line_rel(d, 0, int16_t(-dy));
        s.cur_x = x;
        line_rel(d, 0, dy);
        return;
    }
    if (dy == 0) {
        s.cur_y = int16_t(y - zoom);
        line_rel(d, dx, 0);
        s.cur_y = int16_t(y + zoom);
        line_rel(d, int16_t(-dx), 0);
        s.cur_y = y;
        line_rel(d, dx, 0);
        return;
    }
    const BusOffsets& t = kBusOffsetTable[size_t(bus_offset_entry(dx, dy, s.zoom))];
    const int16_t ex = int16_t(x + dx), ey = int16_t(y + dy);
    line(d, int16_t(x + t[0]), int16_t(y + t[1]), int16_t(ex + t[2]), int16_t(ey + t[3]));
    line(d, int16_t(x + t[4]), int16_t(y + t[5]), int16_t(ex + t[6]), int16_t(ey + t[7]));
    line(d, x, y, ex, ey);
}

void bus_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    d.state.cur_x = x1;
    d.state.cur_y = y1;
    bus_line_rel(d, int16_t(x2 - x1), int16_t(y2 - y1));
}

}  // namespace cpt::geometry
