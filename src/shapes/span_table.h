// The SpanTable: per logical row of the clip window the least and greatest x a
// filled figure's edges reach, kept in the WorkBuffer from its first byte,
// four bytes a row (min_x, then max_x, signed 16-bit, low byte first).
//
//   span_reset ──> edge walks (span_edges.h) ──> span_widen ... ──> fill_spans_logical | fill_spans_screen
//
// A table lives for one figure: reset, edges inserted, filled out once; the
// fill-out leaves its rows in the WorkBuffer. A figure that knows the rows
// its edges can reach gives them at the reset: the table then holds only
// those, and the rest of the window's rows are known to stay empty, so a
// small figure pays for its own rows and not for the window's.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/driver/work_buffer.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::shapes {

inline constexpr uint16_t kSpanEntryBytes = 4;
// How far outside the window the empty value lies, on either side.
inline constexpr int32_t kSpanEmptyMargin = 2;

// The rows a table covers: logical rows first_y .. first_y + count - 1.
//
// span_last_row is the lower of clip_ymax and the last window row that lands
// on the screen's last row 727, zoom logical rows to a screen row below
// origin_y: clip_ymin + (728 - origin_y) * zoom - 1, or clip_ymin + 727 -
// origin_y at zoom 1. It is worked out in 64 bits, so a tall window or a large
// divisor does not wrap. The rows start at clip_ymin, or, with a negative
// origin_y, at the first row that lands on screen row 0: rows above the screen
// are never drawn. At zoom 1 they are at most 728.
struct SpanRows {
    int32_t first_y = 0;
    int32_t last_y = 0;            // span_last_row
    int32_t count = 0;             // 0 when the window yields no rows
    int32_t first_screen_row = 0;  // where first_y lands; at zoom 1 row i lands i rows lower
};

SpanRows span_rows(const driver::DrawingState& s);

// A row as it lies in the WorkBuffer: the least x, then the greatest.
struct SpanRow {
    int16_t min_x, max_x;
};
static_assert(sizeof(SpanRow) == kSpanEntryBytes);

// The empty value, min_x = clip_xmax + 2 and max_x = clip_xmin - 2, which
// near the ends of the 16-bit range stop at 32767 and -32768 instead of wrapping.
SpanRow span_empty(const driver::DrawingState& s);

// The rows are worked on in a copy of the driver's own (the WorkBuffer's
// bytes may alias any object, so every word read from them would have to be
// read again after each store) and written to the WorkBuffer by store(),
// which both fill-outs do before they draw.
//
// A table holds at most 728 rows (kRows). At zoom 1 those are all the
// window's rows that land on the screen; at a larger divisor a figure taller
// than that is walked in bands of rows, each band a table of its own (see
// zoomed_rows.h).
class SpanTable {
public:
    // span_reset: the rows of the window, each set to the empty value,
    // min_x = clip_xmax + 2 and max_x = clip_xmin - 2. Near the ends of the
    // 16-bit range those stop at 32767 and -32768 instead of wrapping.
    // Precondition: the driver holds a WorkBuffer.
    explicit SpanTable(driver::Driver& d);
    // The same, where the figure's edges reach only the logical rows
    // reach_top .. reach_bottom: the table holds those of the window's rows,
    // the first kRows of them when there are more.
    SpanTable(driver::Driver& d, int32_t reach_top, int32_t reach_bottom);

    // The rows the table holds; its row i is logical row rows().first_y + i.
    const SpanRows& rows() const { return rows_; }
    // All the window's rows, as store() writes them to the WorkBuffer.
    const SpanRows& window_rows() const { return window_; }

    // span_widen: row y takes x into its least and greatest x; a y outside
    // the table's rows changes nothing.
    void widen(int16_t x, int16_t y) { widen_span(x, x, y); }

    // widen(a, y) then widen(b, y) for lo = min(a, b), hi = max(a, b).
    void widen_span(int16_t lo, int16_t hi, int16_t y) {
        const uint32_t i = uint32_t(int32_t(y) - rows_.first_y);
        if (i < uint32_t(rows_.count)) widen_row(i, lo, hi);
    }

    // The same for row i of the table. Precondition: i < rows().count.
    void widen_row(uint32_t i, int16_t lo, int16_t hi) {
        assert(i < uint32_t(rows_.count));
        at(i) = widened(at(i), lo, hi);
    }

    // The empty value, and a row that still holds it given its value without
    // reading it back: r is the empty value widened by the row's points, as
    // widened() makes it. Precondition: i < rows().count, no edge reached row i yet.
    SpanRow empty() const { return empty_; }
    static SpanRow widened(SpanRow r, int16_t lo, int16_t hi) { return {std::min(lo, r.min_x), std::max(hi, r.max_x)}; }
    void place_row(uint32_t i, SpanRow r) {
        assert(i < uint32_t(rows_.count) && at(i).min_x == empty_.min_x && at(i).max_x == empty_.max_x);
        at(i) = r;
    }

    int16_t min_x(uint32_t i) const { return at(i).min_x; }
    int16_t max_x(uint32_t i) const { return at(i).max_x; }
    const SpanRow* data() const { return padded_.data() + kPadRows; }
    // Rows before the first and past the last that a vector of rows may
    // cover: read, and written back unchanged. data() - kPadRows .. data() +
    // rows().count + kPadRows - 1 are the table's.
    static constexpr uint32_t kPadRows = 3;
    SpanRow* data() { return padded_.data() + kPadRows; }

    // Whether row i holds a point inside the window's columns xmin..xmax. A
    // row no edge reached keeps its empty value and never does.
    bool row_inside(uint32_t i, int16_t xmin, int16_t xmax) const {
        const int16_t lo = min_x(i), hi = max_x(i);
        return lo <= xmax && hi >= xmin && lo <= hi;
    }
    bool row_inside(uint32_t i, const driver::DrawingState& s) const { return row_inside(i, s.clip_xmin, s.clip_xmax); }

    // The window's rows into the WorkBuffer from its first byte, those the
    // table does not hold with the empty value; the bytes beyond them are
    // left as they are. Precondition: the window has at most kRows rows, as
    // at zoom 1 it always has.
    void store() const;

private:
    driver::WorkBuffer buffer_;
    SpanRows window_;
    SpanRows rows_;
    SpanRow empty_;
    SpanRow& at(uint32_t i) { return data()[i]; }
    const SpanRow& at(uint32_t i) const { return data()[i]; }

    std::array<SpanRow, kPadRows + raster::kRows + kPadRows> padded_;
};

// The thick arc's fill-out: each row with something inside the window goes to
// the line entry from its least to its greatest x, so it is clipped, zoomed
// and combined like any line, and the current position ends at the right end
// of the last row drawn (unchanged when none is). At a zoom divisor other than
// 1 the rows are first gathered onto the screen rows they land on, one line a
// screen row (zoomed_rows.h).
void fill_spans_logical(driver::Driver& d, const SpanTable& table);

// The wide line's fill-out: each row clipped to the window, moved by the
// origin, cut to the display's columns and drawn by the solid line
// rasterizer. At a zoom divisor other than 1 the rows are gathered onto the
// screen rows they land on and their ends mapped through the ZoomMap, as the
// line entry maps them. The current position is left alone.
void fill_spans_screen(driver::Driver& d, const SpanTable& table);

// Whether the window's columns all land on the display at zoom 1, one column
// in from the 16-bit ends: a row clipped to the window and moved by the origin
// lands on the display, and the sums fit 16 bits.
bool window_columns_on_display(const driver::DrawingState& s);

// fill_spans_screen at zoom 1 for a table every row of which holds something
// within the window's columns, in a window for which window_columns_on_display
// holds: no row is clipped, so each is only moved by the origin.
void fill_spans_screen_inside(driver::Driver& d, const SpanTable& table);

}  // namespace cpt::shapes
