// The ZoomMap: 16-bit entries in a DOS block, entry i the screen offset of the
// logical offset i from the clip window's minimum edge (i div zoom once built).
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

inline constexpr uint32_t kZoomMapMaxEntries = 32768;  // what a 16-bit byte offset reaches

// Entries of the ZoomMap block that lookups can reach; 0 when there is no ZoomMap.
uint32_t zoom_map_entries(const driver::Driver& d);

// Entry i, or nothing when i lies beyond the block (or there is no block).
std::optional<uint16_t> zoom_lookup(driver::Driver& d, uint16_t i);

// Writes entry i := i over every reachable entry, as after allocation.
void zoom_map_fill_identity(driver::Driver& d);

// Number of distinct values a rebuild for divisor z writes: 728 while
// z * 728 < 32768, else 32767 div z.
uint32_t zoom_map_count(uint16_t z);

// Rebuilds the first count * z entries for divisor z. False, with nothing
// written, when they would not fit in the block or there is none.
bool zoom_map_rebuild(driver::Driver& d, uint16_t z);

}  // namespace cpt::geometry
