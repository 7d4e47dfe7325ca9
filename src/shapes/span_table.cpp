#include "cptdrv/shapes/span_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <cwchar>
#include <limits>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/shapes/zoomed_rows.h"

namespace cpt::shapes {

namespace {

constexpr int32_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();

int16_t saturate(int32_t v) { return int16_t(std::clamp(v, kInt16Min, kInt16Max)); }

}  // namespace

SpanRow span_empty(const driver::DrawingState& s) {
    return {saturate(int32_t(s.clip_xmax) + kSpanEmptyMargin), saturate(int32_t(s.clip_xmin) - kSpanEmptyMargin)};
}

namespace {

// span_rows worked in T: 64 bits, or 32 at zoom 1, where every term is a
// 16-bit coordinate or the display's height.
template <typename T>
SpanRows rows_at(const driver::DrawingState& s, T zoom) {
    // Window offsets first .. last land on screen rows 0 .. 727, zoom of them a row.
    const T last = std::min<T>(int32_t(s.clip_ymax) - s.clip_ymin, (raster::kRows - T(s.origin_y)) * zoom - 1);
    // Rows above the screen left out (and no more than the window has, so a
    // large divisor does not take first_y past the 16-bit range).
    const T above = std::max<T>(0, -T(s.origin_y));
    const T first = above > 0 ? std::min<T>(above * zoom, last + 1) : 0;
    SpanRows r;
    r.last_y = int32_t(s.clip_ymin + last);
    r.first_y = int32_t(s.clip_ymin + first);
    r.first_screen_row = std::max<int32_t>(s.origin_y, 0);
    r.count = std::max<int32_t>(0, r.last_y + 1 - r.first_y);
    return r;
}

}  // namespace

SpanRows span_rows(const driver::DrawingState& s) {
    return s.zoom == 1 ? rows_at<int32_t>(s, 1) : rows_at<int64_t>(s, s.zoom);
}

namespace {

// n >= 4 copies of value from out on, four rows a store, the last four ending
// at the last row (left to itself, the compiler stores a row at a time).
void fill_rows(SpanRow* out, SpanRow value, uint32_t n) {
    assert(n >= 4);
    uint32_t unit;
    std::memcpy(&unit, &value, sizeof unit);
    const uint32_t __attribute__((vector_size(16))) four = {unit, unit, unit, unit};
    for (uint32_t i = 0; i + 4 <= n; i += 4) std::memcpy(out + i, &four, sizeof four);
    std::memcpy(out + n - 4, &four, sizeof four);
}

}  // namespace

SpanTable::SpanTable(driver::Driver& d)
    : SpanTable(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()) {}

SpanTable::SpanTable(driver::Driver& d, int32_t reach_top, int32_t reach_bottom)
    : buffer_(driver::work_buffer(d)), window_(span_rows(d.state)) {
    assert(buffer_.exists());
    // kRows rows at most, so the table fits its rows and the WorkBuffer's
    // first half (at zoom 1 the window has no more).
    const int32_t first = std::max(window_.first_y, reach_top);
    const int32_t last = std::min({window_.first_y + window_.count - 1, reach_bottom, first + raster::kRows - 1});
    rows_ = window_;
    rows_.first_y = first;
    rows_.first_screen_row = window_.first_screen_row + (first - window_.first_y);
    rows_.last_y = last;
    rows_.count = std::max<int32_t>(0, last + 1 - first);
    // From a local: the rows' stores could otherwise alias empty_.
    const SpanRow empty = span_empty(d.state);
    empty_ = empty;
    fill_rows(padded_.data(), empty, uint32_t(kPadRows + rows_.count + kPadRows));
}

namespace {

// rows copies of value from out on. A row is four bytes, as is wchar_t here,
// so the C library's wide fill, tuned to the machine, writes them.
static_assert(sizeof(wchar_t) == sizeof(SpanRow));
uint8_t* store_rows(uint8_t* out, SpanRow value, int32_t rows) {
    if (rows <= 0) return out;
    wchar_t unit;
    std::memcpy(&unit, &value, sizeof unit);
    std::wmemset(reinterpret_cast<wchar_t*>(out), unit, size_t(rows));
    return out + size_t(rows) * sizeof unit;
}

}  // namespace

void SpanTable::store() const {
    static_assert(kSpanEntryBytes * raster::kRows <= driver::kWorkBufferHalfOffset);
    assert(window_.count <= raster::kRows);
    uint8_t* out = buffer_.bytes().data();
    if (rows_.count == 0) {
        store_rows(out, empty_, window_.count);
        return;
    }
    out = store_rows(out, empty_, rows_.first_y - window_.first_y);
    std::memcpy(out, data(), size_t(rows_.count) * kSpanEntryBytes);
    out += size_t(rows_.count) * kSpanEntryBytes;
    store_rows(out, empty_, window_.first_y + window_.count - (rows_.first_y + rows_.count));
}

namespace {

// The window's columns all land on the display at zoom 1.
bool columns_on_display(const driver::DrawingState& s) {
    const int32_t left = s.origin_x, right = int32_t(s.origin_x) + s.clip_xmax - s.clip_xmin;
    return s.clip_xmin <= s.clip_xmax && left >= 0 && right <= raster::kMaxX;
}

// Each row clipped to the window, moved by the origin at zoom 1 and cut to the
// display's columns; an empty span for a row with nothing to draw.
struct ScreenRows {
    std::array<raster::Span, raster::kRows> spans;
    int32_t first_drawn = 0;  // index of the first row with a span, when there is one
    int32_t last_drawn = -1;  // index of the last row with a span
};

constexpr raster::Span kEmptySpan{1, 0};

// Whether row_spans draws the span.
bool drawn(raster::Span s) { return s.x1 <= s.x2 && s.x2 <= raster::kMaxX; }

// A window whose columns all land on the display, one column in from the
// 16-bit ends: a row clipped to the window and moved lands on the display, so
// the cut changes nothing and the results fit 16 bits. The least x is clamped
// to xmin .. xmax + 1 and the greatest to xmin - 1 .. xmax: a row with
// something inside the window comes out clipped, and any other (empty, or
// wholly beyond one side) with x1 > x2, or moved to x2 = -1 (FFFFh), which
// row_spans leaves out as off the display. The same clamps on every row go a
// vector at a time.
void clipped_rows_on_display(const driver::DrawingState& s, const SpanTable& table, ScreenRows& out) {
    const int16_t xmin = s.clip_xmin, xmax = s.clip_xmax;
    const int16_t past_min = int16_t(xmin - 1), past_max = int16_t(xmax + 1);
    const uint16_t k = uint16_t(s.origin_x - xmin);
    const uint32_t count = uint32_t(table.rows().count);
    const SpanRow* rows = table.data();
    raster::Span* spans = out.spans.data();
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t a = std::clamp(rows[i].min_x, xmin, past_max), b = std::clamp(rows[i].max_x, past_min, xmax);
        spans[i] = {uint16_t(uint16_t(a) + k), uint16_t(uint16_t(b) + k)};
    }
    int32_t last = int32_t(count) - 1;
    while (last >= 0 && !drawn(spans[last])) --last;
    int32_t first = 0;
    while (first < last && !drawn(spans[first])) ++first;
    out.first_drawn = first;
    out.last_drawn = last;
}

void clipped_rows(const driver::DrawingState& s, const SpanTable& table, ScreenRows& out) {
    // The window in locals: the span stores could otherwise alias the state.
    const int16_t xmin = s.clip_xmin, xmax = s.clip_xmax;
    const int32_t k = int32_t(s.origin_x) - xmin;
    const uint32_t count = uint32_t(table.rows().count);
    for (uint32_t i = 0; i < count; ++i) {
        raster::Span& span = out.spans[i];
        span = kEmptySpan;
        if (!table.row_inside(i, xmin, xmax)) continue;
        const int32_t sa = std::max(table.min_x(i), xmin) + k;
        const int32_t sb = std::min(table.max_x(i), xmax) + k;
        if (sa > raster::kMaxX || sb < 0) continue;
        span = {uint16_t(std::max(sa, 0)), uint16_t(std::min<int32_t>(sb, raster::kMaxX))};
        if (out.last_drawn < 0) out.first_drawn = int32_t(i);
        out.last_drawn = int32_t(i);
    }
}

// Stores the table, then hands the rows from the first drawn to the last
// drawn to the rasterizer in one call; the index of the last, or -1 when none was.
int32_t draw_screen_rows(driver::Driver& d, const SpanTable& table) {
    table.store();
    ScreenRows out;
    if (window_columns_on_display(d.state)) clipped_rows_on_display(d.state, table, out);
    else clipped_rows(d.state, table, out);
    if (out.last_drawn >= 0)
        d.raster->row_spans(driver::display(d), uint16_t(table.rows().first_screen_row + out.first_drawn),
                            out.spans.data() + out.first_drawn, uint16_t(out.last_drawn + 1 - out.first_drawn));
    return out.last_drawn;
}

}  // namespace

void fill_spans_logical(driver::Driver& d, const SpanTable& table) {
    const driver::DrawingState& s = d.state;
    const SpanRows& rows = table.rows();
    if (s.zoom != 1) {
        fill_zoomed_table(d, FillOut::Logical, table);
        return;
    }
    if (!columns_on_display(s)) {
        table.store();
        for (uint32_t i = 0; i < uint32_t(rows.count); ++i) {
            if (!table.row_inside(i, s)) continue;
            const int16_t y = int16_t(rows.first_y + int32_t(i));
            geometry::line(d, table.min_x(i), y, table.max_x(i), y);
        }
        return;
    }
    // What the line entry does with each row when the whole window lies on
    // the display at zoom 1: clip the row to the window's columns and move it
    // by the origin (the cut to the display then changes nothing).
    const int32_t last = draw_screen_rows(d, table);
    if (last < 0) return;
    // The line entry leaves the position at the unclipped right end of each row.
    d.state.cur_x = table.max_x(uint32_t(last));
    d.state.cur_y = int16_t(rows.first_y + last);
}

void fill_spans_screen(driver::Driver& d, const SpanTable& table) {
    if (d.state.zoom == 1) {
        draw_screen_rows(d, table);
        return;
    }
    fill_zoomed_table(d, FillOut::Screen, table);
}

bool window_columns_on_display(const driver::DrawingState& s) {
    return columns_on_display(s) && s.clip_xmin > std::numeric_limits<int16_t>::min() &&
           s.clip_xmax < std::numeric_limits<int16_t>::max();
}

void fill_spans_screen_inside(driver::Driver& d, const SpanTable& table) {
    assert(d.state.zoom == 1 && window_columns_on_display(d.state));
    table.store();
    const uint32_t count = uint32_t(table.rows().count);
    if (count == 0) return;
    const uint16_t k = uint16_t(d.state.origin_x - d.state.clip_xmin);
    std::array<raster::Span, raster::kRows> spans;
    const SpanRow* rows = table.data();
    for (uint32_t i = 0; i < count; ++i) {
        assert(table.row_inside(i, d.state) && rows[i].min_x >= d.state.clip_xmin &&
               rows[i].max_x <= d.state.clip_xmax);
        spans[i] = {uint16_t(uint16_t(rows[i].min_x) + k), uint16_t(uint16_t(rows[i].max_x) + k)};
    }
    d.raster->row_spans(driver::display(d), uint16_t(table.rows().first_screen_row), spans.data(), uint16_t(count));
}

}  // namespace cpt::shapes
