#include "shapes/span_table.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "geometry/clipped_line.h"
#include "raster/display_memory.h"

namespace cpt::shapes {

namespace {

constexpr int32_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();

int16_t saturate(int32_t v) { return int16_t(std::clamp(v, kInt16Min, kInt16Max)); }

}  // namespace

SpanRows span_rows(const driver::DrawingState& s) {
    int32_t last = int32_t(s.clip_ymax) - s.clip_ymin + s.origin_y;
    last = std::min<int32_t>(last, raster::kMaxY);
    last -= s.origin_y;
    SpanRows r;
    r.last_y = s.clip_ymin + last;
    const int32_t above_screen = std::max<int32_t>(0, -int32_t(s.origin_y));
    r.first_y = s.clip_ymin + above_screen;
    r.first_screen_row = s.origin_y + above_screen;
    r.count = std::max<int32_t>(0, last + 1 - above_screen);
    return r;
}

SpanTable::SpanTable(driver::Driver& d) : buffer_(driver::work_buffer(d)), rows_(span_rows(d.state)) {
    assert(buffer_.exists());
    // One row per screen row at most, so the table fits the WorkBuffer's first half.
    assert(rows_.count <= raster::kRows);
    const int16_t empty_min = saturate(int32_t(d.state.clip_xmax) + kSpanEmptyMargin);
    const int16_t empty_max = saturate(int32_t(d.state.clip_xmin) - kSpanEmptyMargin);
    for (uint32_t i = 0; i < uint32_t(rows_.count); ++i) {
        buffer_.set_word(2 * i, empty_min);
        buffer_.set_word(2 * i + 1, empty_max);
    }
}

void fill_spans_logical(driver::Driver& d, const SpanTable& table) {
    const SpanRows& rows = table.rows();
    for (uint32_t i = 0; i < uint32_t(rows.count); ++i) {
        if (!table.row_inside(i, d.state)) continue;
        const int16_t y = int16_t(rows.first_y + int32_t(i));
        geometry::line(d, table.min_x(i), y, table.max_x(i), y);
    }
}

void fill_spans_screen(driver::Driver& d, const SpanTable& table) {
    const driver::DrawingState& s = d.state;
    const SpanRows& rows = table.rows();
    const int32_t k = int32_t(s.origin_x) - s.clip_xmin;
    const raster::DisplayMemory display = driver::display(d);
    for (uint32_t i = 0; i < uint32_t(rows.count); ++i) {
        if (!table.row_inside(i, s)) continue;
        const int32_t sa = std::max(table.min_x(i), s.clip_xmin) + k;
        const int32_t sb = std::min(table.max_x(i), s.clip_xmax) + k;
        if (sa > raster::kMaxX || sb < 0) continue;
        const uint16_t row = uint16_t(rows.first_screen_row + int32_t(i));
        d.raster->solid_line(display, uint16_t(std::max(sa, 0)), row, uint16_t(std::min<int32_t>(sb, raster::kMaxX)),
                             row);
    }
}

}  // namespace cpt::shapes
