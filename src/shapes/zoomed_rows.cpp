#include "cptdrv/shapes/zoomed_rows.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <optional>

#include "cptdrv/driver/work_buffer.h"
#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/zoom_map.h"

namespace cpt::shapes {

namespace {

// A screen row no logical row has reached yet: any x widens it both ways.
constexpr SpanRow kUnreached{std::numeric_limits<int16_t>::max(), std::numeric_limits<int16_t>::min()};

bool reached(SpanRow r) { return r.min_x <= r.max_x; }

// The screen row of logical row y of the window, as map_point finds it, or
// nothing when it lies beyond the ZoomMap or off the display.
std::optional<int32_t> screen_row(driver::Driver& d, int32_t y) {
    const std::optional<uint16_t> j = geometry::zoom_lookup(d, uint16_t(y - d.state.clip_ymin));
    if (!j) return std::nullopt;
    const int32_t row = int32_t(*j) + d.state.origin_y;
    if (row < 0 || row > raster::kMaxY) return std::nullopt;
    return row;
}

// The screen column of window column x (xmin <= x <= xmax), or nothing beyond the ZoomMap.
std::optional<int32_t> screen_column(driver::Driver& d, int16_t x) {
    const std::optional<uint16_t> i = geometry::zoom_lookup(d, uint16_t(x - d.state.clip_xmin));
    if (!i) return std::nullopt;
    return int32_t(*i) + d.state.origin_x;
}

}  // namespace

ZoomedRows::ZoomedRows(driver::Driver& d) : d_(d) {
    assert(driver::work_buffer(d).exists());
    const driver::DrawingState& s = d.state;
    empty_ = span_empty(s);
    row_.fill(kUnreached);
    const SpanRows window = span_rows(s);
    if (window.count == 0) return;
    const std::optional<int32_t> first = screen_row(d, window.first_y), last = screen_row(d, window.last_y);
    if (!first || !last || *last < *first) return;
    window_first_ = *first;
    window_count_ = *last + 1 - *first;
}

void ZoomedRows::add(const SpanTable& table) {
    const driver::DrawingState& s = d_.state;
    const SpanRows& rows = table.rows();
    for (uint32_t i = 0; i < uint32_t(rows.count); ++i) {
        if (!table.row_inside(i, s)) continue;
        const int32_t y = rows.first_y + int32_t(i);
        const std::optional<int32_t> r = screen_row(d_, y);
        if (!r) continue;
        row_[*r] = SpanTable::widened(row_[*r], table.min_x(i), table.max_x(i));
        y_[*r] = int16_t(y);
        first_ = std::min(first_, *r);
        last_ = std::max(last_, *r);
        last_max_x_ = table.max_x(i);
        last_y_ = int16_t(y);
    }
}

void ZoomedRows::store() const {
    uint8_t* out = driver::work_buffer(d_).bytes().data();
    for (int32_t r = window_first_; r < window_first_ + window_count_; ++r, out += kSpanEntryBytes) {
        const SpanRow row = reached(row_[r]) ? row_[r] : empty_;
        std::memcpy(out, &row, kSpanEntryBytes);
    }
}

void ZoomedRows::fill_logical() const {
    store();
    if (last_ < 0) return;
    for (int32_t r = first_; r <= last_; ++r)
        if (reached(row_[r])) geometry::line(d_, row_[r].min_x, y_[r], row_[r].max_x, y_[r]);
    // As at zoom 1: the right end of the lowest logical row drawn.
    d_.state.cur_x = last_max_x_;
    d_.state.cur_y = last_y_;
}

void ZoomedRows::fill_screen() const {
    store();
    const driver::DrawingState& s = d_.state;
    std::array<raster::Span, raster::kRows> spans;
    int32_t first_drawn = raster::kRows, last_drawn = -1;
    for (int32_t r = first_; r <= last_; ++r) {
        spans[r] = {1, 0};
        if (!reached(row_[r])) continue;
        const int16_t a = std::max(row_[r].min_x, s.clip_xmin), b = std::min(row_[r].max_x, s.clip_xmax);
        if (a > b) continue;
        const std::optional<int32_t> sa = screen_column(d_, a), sb = screen_column(d_, b);
        if (!sa || !sb || *sa > raster::kMaxX || *sb < 0) continue;
        spans[r] = {uint16_t(std::max(*sa, 0)), uint16_t(std::min<int32_t>(*sb, raster::kMaxX))};
        first_drawn = std::min(first_drawn, r);
        last_drawn = r;
    }
    if (last_drawn < 0) return;
    d_.raster->row_spans(driver::display(d_), uint16_t(first_drawn), spans.data() + first_drawn,
                         uint16_t(last_drawn + 1 - first_drawn));
}

void fill_zoomed_table(driver::Driver& d, FillOut out, const SpanTable& table) {
    ZoomedRows rows(d);
    rows.add(table);
    out == FillOut::Logical ? rows.fill_logical() : rows.fill_screen();
}

void fill_zoomed_figure(driver::Driver& d, FillOut out, int32_t top, int32_t bottom,
                        void (*walk)(void* context, SpanTable& table), void* context) {
    ZoomedRows rows(d);
    const SpanRows window = span_rows(d.state);
    const int32_t last = std::min(bottom, window.last_y);
    for (int32_t band = std::max(top, window.first_y); band <= last; band += raster::kRows) {
        SpanTable table(d, band, last);
        walk(context, table);
        rows.add(table);
    }
    out == FillOut::Logical ? rows.fill_logical() : rows.fill_screen();
}

}  // namespace cpt::shapes
