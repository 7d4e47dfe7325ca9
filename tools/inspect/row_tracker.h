// Where a call can have changed the display, cheaply: while the tracker is in
// place the driver draws through a copy of its raster table whose members note
// the box around the pixels they are handed, then draw as the table does. For an entry whose
// every display write goes through that table, those rows bound what it
// changed; for any other entry, nothing does, and the whole display must be
// looked at.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "cptdrv/driver/driver.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::inspect {

// An inclusive screen rectangle; empty when x0 > x1.
struct ScreenBox {
    uint16_t x0 = 1, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 > x1; }
};
inline constexpr ScreenBox kWholeDisplay{0, 0, raster::kMaxX, raster::kMaxY};

// Whether every display write of the entry named goes through the raster table.
bool draws_only_through_raster_table(std::string_view entry);
// The same by EntryTable slot, looked up in a table.
bool slot_draws_only_through_raster_table(int slot);

// clear_rect and invert_rect write blocks past the raster table: the box such
// an entry can change, found before it runs the way it finds its block (the
// corners clipped to the window and mapped); nullopt for any other entry.
bool is_block_entry(int slot);
std::optional<ScreenBox> block_entry_box(driver::Driver& d, int slot, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

class RowTracker {
public:
    // Puts the noting table in place until destroyed. One tracker at a time.
    explicit RowTracker(driver::Driver& d);
    ~RowTracker();
    RowTracker(const RowTracker&) = delete;
    RowTracker& operator=(const RowTracker&) = delete;

    // Before each call: nothing noted, and the noting table in place again
    // (a mode switch puts a plain table back).
    void arm();
    // After it: the box around what the table was handed since arm().
    ScreenBox box() const;

private:
    driver::Driver& d_;
};

}  // namespace cpt::inspect
