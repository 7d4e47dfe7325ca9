// Bus lines: three parallel strokes one screen pixel apart, each a solid
// clipped line; above zoom 2 a single line.
//
//   bus_line ──> bus_line_rel ──> line_rel x3 (axis-parallel) | line x3 (diagonal, BusOffsetTable)
#pragma once

#include <array>
#include <cstdint>

#include "cptdrv/driver/driver.h"

namespace cpt::geometry {

// Offsets of the two outer strokes of a diagonal bus: stroke A from
// (x + t[0], y + t[1]) to (x + dx + t[2], y + dy + t[3]), stroke B likewise
// with t[4..7]. Entries 0-3 serve zoom 1, entries 4-7 (doubled) other zooms.
using BusOffsets = std::array<int16_t, 8>;
extern const std::array<BusOffsets, 8> kBusOffsetTable;

// Which BusOffsetTable entry a diagonal bus of extent (dx, dy) uses.
int bus_offset_entry(int16_t dx, int16_t dy, uint16_t zoom);

void bus_line(driver::Driver& d, int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // slot 19
void bus_line_rel(driver::Driver& d, int16_t dx, int16_t dy);                      // slot 20

}  // namespace cpt::geometry
