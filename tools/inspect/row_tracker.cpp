#include "row_tracker.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::inspect {

namespace {

using raster::DisplayMemory;
using raster::RasterMode;

// The entries that draw only through the raster table, or draw nothing at all.
// An entry missing here is merely looked at whole; tests check that each one
// here changes no row it did not hand the table.
constexpr std::array<std::string_view, 39> kThroughTable{
    "get_extent",
    "get_colour",
    "set_colour",
    "get_zoom",
    "set_zoom",
    "set_clip",
    "set_origin",
    "save_state",
    "restore_state",
    "thick_arc",
    "reserved_entry",
    "bus_line",
    "bus_line_rel",
    "oval",
    "oval_rel",
    "styled_line",
    "styled_line_rel",
    "grid",
    "grid_offset",
    "plot_points",
    "line",
    "line_rel",
    "move_to",
    "move_rel",
    "draw_bitmap",
    "text_cstr",
    "text_cstr_rel",
    "text_cstr_sized",
    "text_cstr_sized_rel",
    "text_pstr",
    "text_pstr_rel",
    "text_pstr_sized",
    "text_pstr_sized_rel",
    "wide_line",
    "wide_line_rel",
    "fill_rect",
    "set_xor_mode",
    "set_or_mode",
    "get_work_buffer",
};

// Nothing noted: an empty box that any box taken into it replaces whole, so
// that noting needs no test for a first box.
constexpr ScreenBox kNothingNoted{UINT16_MAX, UINT16_MAX, 0, 0};

ScreenBox noted;  // the one tracker's box; a tracker is in place only while tools step a run

// Takes the corners in either order, clamped to the display.
void note(int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    const auto x0 = uint16_t(std::clamp<int32_t>(std::min(xa, xb), 0, raster::kMaxX));
    const auto x1 = uint16_t(std::clamp<int32_t>(std::max(xa, xb), 0, raster::kMaxX));
    const auto y0 = uint16_t(std::clamp<int32_t>(std::min(ya, yb), 0, raster::kMaxY));
    const auto y1 = uint16_t(std::clamp<int32_t>(std::max(ya, yb), 0, raster::kMaxY));
    noted = {std::min(noted.x0, x0), std::min(noted.y0, y0), std::max(noted.x1, x1), std::max(noted.y1, y1)};
}

// A glyph's rows lie from its bottom row sy upwards, its overbar one row above
// them; its eight pixels a row may straddle two bytes.
constexpr int32_t kGlyphReach = raster::kGlyphRows + 1;
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kPixelsPerByte = 8;

// The plain table of each mode, looked up once when a tracker is put in
// place rather than at every member call.
template <RasterMode Mode>
const raster::RasterOps* plain_table = nullptr;

// A raster table that notes the box each member may change, then draws
// through the plain table of its mode.
template <RasterMode Mode>
struct BoxNotingOps {
    static const raster::RasterOps& drawn() { return *plain_table<Mode>; }
    static void plot_pixel(DisplayMemory m, uint16_t x, uint16_t y) {
        note(x, y, x, y);
        drawn().plot_pixel(m, x, y);
    }
    static void solid_line(DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        note(x1, y1, x2, y2);
        drawn().solid_line(m, x1, y1, x2, y2);
    }
    static void pattern_line(DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        note(x1, y1, x2, y2);
        drawn().pattern_line(m, x1, y1, x2, y2);
    }
    static void fill_block(DisplayMemory m, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
        note(x1, y1, x2, y2);
        drawn().fill_block(m, x1, y1, x2, y2);
    }
    static void row_spans(DisplayMemory m, uint16_t first_row, const raster::Span* spans, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i)
            if (spans[i].x1 <= spans[i].x2) note(spans[i].x1, first_row + i, spans[i].x2, first_row + i);
        drawn().row_spans(m, first_row, spans, count);
    }
    static void plot_dot_grid(DisplayMemory m, uint16_t x, uint16_t y, uint16_t step, uint16_t nx, uint16_t ny) {
        if (nx != 0 && ny != 0) note(x, y, int32_t(x) + int32_t(nx - 1) * step, int32_t(y) + int32_t(ny - 1) * step);
        drawn().plot_dot_grid(m, x, y, step, nx, ny);
    }
    static void draw_glyphs(DisplayMemory m, const raster::GlyphRows* font, const uint8_t* codes, uint16_t count,
                            uint16_t sx, uint16_t sy) {
        if (count != 0) note(sx, int32_t(sy) - kGlyphReach, int32_t(sx) + int32_t(count) * kGlyphWidth, sy);
        drawn().draw_glyphs(m, font, codes, count, sx, sy);
    }
    static void blit_rows(DisplayMemory m, const uint8_t* source, uint16_t rows, uint16_t bytes, uint16_t sx,
                          uint16_t sy) {
        if (rows != 0 && bytes != 0)
            note(sx, sy, int32_t(sx) + int32_t(bytes) * kPixelsPerByte + kPixelsPerByte - 1, int32_t(sy) + rows - 1);
        drawn().blit_rows(m, source, rows, bytes, sx, sy);
    }
    static void combine_bytes(DisplayMemory m, uint16_t base, const raster::ByteWrite* writes, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t offset = uint16_t(base + writes[i].offset);
            if (offset >= raster::kScreenBytes) continue;
            const int32_t x = offset % raster::kRowBytes * kPixelsPerByte, y = offset / raster::kRowBytes;
            note(x, y, x + kPixelsPerByte - 1, y);
        }
        drawn().combine_bytes(m, base, writes, count);
    }
    static constexpr raster::RasterOps table{
        .mode = Mode,
        .plot_pixel = &plot_pixel,
        .solid_line = &solid_line,
        .solid_line_on_display = nullptr,  // every line noted through solid_line
        .pattern_line = &pattern_line,
        .fill_block = &fill_block,
        .row_spans = &row_spans,
        .plot_dot_grid = &plot_dot_grid,
        .draw_glyphs = &draw_glyphs,
        .blit_rows = &blit_rows,
        .combine_bytes = &combine_bytes,
    };
};

bool tracking = false;

}  // namespace

bool draws_only_through_raster_table(std::string_view entry) {
    return std::find(kThroughTable.begin(), kThroughTable.end(), entry) != kThroughTable.end();
}

namespace {

// Both answers by slot, worked out at compile time: they are asked before and
// after every call a tool steps.
struct SlotKind {
    bool through_table = false;
    bool block = false;
};
constexpr std::array<SlotKind, frame::kSlotCount> kSlotKinds = [] {
    std::array<SlotKind, frame::kSlotCount> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string_view entry = frame::kEntryTable[i].name;
        t[i] = {std::find(kThroughTable.begin(), kThroughTable.end(), entry) != kThroughTable.end(),
                entry == "clear_rect" || entry == "invert_rect"};
    }
    return t;
}();

}  // namespace

bool slot_draws_only_through_raster_table(int slot) { return kSlotKinds[size_t(slot)].through_table; }

bool is_block_entry(int slot) { return kSlotKinds[size_t(slot)].block; }

std::optional<ScreenBox> block_entry_box(driver::Driver& d, int slot, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!is_block_entry(slot)) return std::nullopt;
    const driver::DrawingState& s = d.state;
    if (x1 > x2 || x1 > s.clip_xmax || x2 < s.clip_xmin || y1 > y2 || y1 > s.clip_ymax || y2 < s.clip_ymin)
        return ScreenBox{};
    const auto a = geometry::map_point(d, std::max(x1, s.clip_xmin), std::max(y1, s.clip_ymin));
    const auto b = geometry::map_point(d, std::min(x2, s.clip_xmax), std::min(y2, s.clip_ymax));
    if (!a || !b || a->x > b->x || a->y > b->y) return ScreenBox{};
    return ScreenBox{a->x, a->y, b->x, b->y};
}

RowTracker::RowTracker(driver::Driver& d) : d_(d) {
    if (tracking) throw std::logic_error("one RowTracker at a time");
    tracking = true;
    plain_table<RasterMode::Or> = &raster::raster_ops(RasterMode::Or);
    plain_table<RasterMode::Xor> = &raster::raster_ops(RasterMode::Xor);
    arm();
}

RowTracker::~RowTracker() {
    d_.raster = &raster::raster_ops(d_.raster->mode);
    tracking = false;
}

void RowTracker::arm() {
    noted = kNothingNoted;
    d_.raster = d_.raster->mode == RasterMode::Xor ? &BoxNotingOps<RasterMode::Xor>::table
                                                   : &BoxNotingOps<RasterMode::Or>::table;
}

ScreenBox RowTracker::box() const { return noted; }

}  // namespace cpt::inspect
