// A filled figure at a zoom divisor other than 1, where zoom logical rows land
// on one screen row: the rows of its SpanTable are gathered onto the screen
// rows they land on (through the ZoomMap, as the line entry maps them), and
// each screen row is drawn once, from the least to the greatest x of its
// logical rows. So a figure reaches every screen row its window shows, its
// slanted wide lines are zoomed as every other figure is, and in XOR mode
// each pixel it covers is complemented once.
//
//   fill_figure ──> SpanTable band ... ──> ZoomedRows::add ... ──> fill_logical ──> line
//                                                                 | fill_screen ──> row_spans
//
// A figure taller than a SpanTable's 728 rows is walked once a band of rows.
#pragma once

#include <array>
#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/shapes/span_table.h"

namespace cpt::shapes {

class ZoomedRows {
public:
    // No rows yet. Precondition: the driver holds a WorkBuffer.
    explicit ZoomedRows(driver::Driver& d);

    // The table's rows with something inside the window's columns, each onto
    // the screen row it lands on. Tables are added from the top down.
    void add(const SpanTable& table);

    // The thick arc's fill-out: each screen row through the line entry, at
    // the lowest logical row that reached it; the current position then ends
    // at the right end of the lowest logical row reached (unchanged when none is).
    void fill_logical() const;

    // The wide line's fill-out: each screen row clipped to the window, its
    // ends mapped through the ZoomMap and moved by the origin, cut to the
    // display's columns and drawn by the rasterizer. The current position is
    // left alone.
    void fill_screen() const;

private:
    // The rows into the WorkBuffer from its first byte, four bytes a screen
    // row of the window from its first, as a SpanTable keeps them.
    void store() const;

    driver::Driver& d_;
    SpanRow empty_;
    int32_t window_first_ = 0, window_count_ = 0;  // the window's screen rows
    int32_t first_ = raster::kRows, last_ = -1;    // the screen rows reached
    int16_t last_max_x_ = 0, last_y_ = 0;          // the lowest logical row reached
    std::array<SpanRow, raster::kRows> row_;       // by screen row
    std::array<int16_t, raster::kRows> y_;         // the lowest logical row of each
};

enum class FillOut { Logical, Screen };

// One table's rows gathered and filled out: what fill_spans_logical and
// fill_spans_screen do at a zoom divisor other than 1 (out of line, so that
// their frames at zoom 1 hold no ZoomedRows).
void fill_zoomed_table(driver::Driver& d, FillOut out, const SpanTable& table);

// fill_figure at a zoom divisor other than 1, out of line: walk(context,
// table) puts the figure's edges into a fresh table.
void fill_zoomed_figure(driver::Driver& d, FillOut out, int32_t top, int32_t bottom,
                        void (*walk)(void* context, SpanTable& table), void* context);

// A figure whose edges reach only the logical rows top .. bottom: walk(table)
// puts its edges into a fresh table, and the rows are filled out. At zoom 1 in
// one table (fill_spans_logical or fill_spans_screen); otherwise the window's
// rows that land on the screen, from top to bottom, in bands of at most kRows,
// each walked and gathered in turn.
template <typename Walk>
void fill_figure(driver::Driver& d, FillOut out, int32_t top, int32_t bottom, Walk walk) {
    if (d.state.zoom == 1) {
        SpanTable table(d, top, bottom);
        walk(table);
        out == FillOut::Logical ? fill_spans_logical(d, table) : fill_spans_screen(d, table);
        return;
    }
    fill_zoomed_figure(
        d, out, top, bottom, [](void* w, SpanTable& table) { (*static_cast<Walk*>(w))(table); }, &walk);
}

}  // namespace cpt::shapes
