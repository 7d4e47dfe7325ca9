#include "cptdrv/geometry/area_entries.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cptdrv/raster/display_memory.h"

namespace cpt::geometry {

namespace {

// Copies rows of width bytes between the display (rows kRowBytes apart) and a
// buffer (rows back to back). Whole display rows lie back to back in both, so
// they go as one block.
void copy_rows(raster::DisplayMemory display, uint16_t address, uint8_t* buffer, uint16_t width, uint16_t rows,
               bool to_display) {
    if (width == raster::kRowBytes) {
        uint8_t* screen = &display[address];
        const size_t bytes = size_t(rows) * raster::kRowBytes;
        to_display ? std::memcpy(screen, buffer, bytes) : std::memcpy(buffer, screen, bytes);
        return;
    }
    for (uint16_t r = 0; r < rows; ++r, address = uint16_t(address + raster::kRowBytes), buffer += width)
        to_display ? std::memcpy(&display[address], buffer, width) : std::memcpy(buffer, &display[address], width);
}

}  // namespace

void save_area(driver::Driver& d, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    std::span<uint8_t> buffer = driver::work_buffer(d).bytes();
    // Outside the limits (no WorkBuffer, corners off the display or reversed,
    // more than the WorkBuffer holds) nothing is saved and the last save stays.
    if (buffer.empty() || x1 > x2 || y1 > y2 || !raster::on_display(x2, y2)) return;
    x1 = uint16_t(x1 & ~7u);
    const uint16_t width = uint16_t(uint16_t(x2 - x1) >> 3) + 1;
    const uint16_t rows = uint16_t(y2 - y1 + 1);
    if (size_t(width) * rows > buffer.size()) return;
    d.state.area_saved = 0xFF;
    const uint16_t address = raster::screen_address(x1, y1).offset;
    d.saved_area = {{address, platform::kDisplaySegment}, width, rows};
    copy_rows(driver::display(d), address, buffer.data(), width, rows, false);
}

void restore_area(driver::Driver& d) {
    if (d.state.area_saved == 0) return;
    d.state.area_saved = 0;
    std::span<uint8_t> buffer = driver::work_buffer(d).bytes();
    // The WorkBuffer may have gone since the save; then there is nothing to put back.
    if (buffer.empty()) return;
    const driver::SavedArea& a = d.saved_area;
    copy_rows(driver::display(d), a.address.offset, buffer.data(), a.width, a.rows, true);
}

void read_rows(driver::Driver& d, uint16_t first_row, uint16_t count, platform::FarPtr report) {
    std::span<uint8_t> buffer = driver::work_buffer(d).bytes();
    platform::Memory& m = d.platform.memory();
    m.write16(report, 0);
    m.write16(report + 2, d.work_buffer_segment);
    m.write16(report + 4, raster::kRowBytes);
    if (buffer.empty()) return;
    // A count beyond what the WorkBuffer holds is cut to its 182 rows.
    const uint16_t fitting = uint16_t(buffer.size() / raster::kRowBytes);
    count = std::min(count, fitting);
    // Rows below the last display row (all of them for a first_row past it) read as zero.
    uint16_t rows = 0;
    if (first_row < raster::kRows) rows = std::min(count, uint16_t(raster::kRows - first_row));
    const size_t copied = size_t(rows) * raster::kRowBytes;
    if (rows != 0) std::memcpy(buffer.data(), &driver::display(d)[raster::kRowTable[first_row]], copied);
    // Only the rows not copied need the zero fill; the copied ones would overwrite it.
    std::memset(buffer.data() + copied, 0, size_t(count) * raster::kRowBytes - copied);
}

}  // namespace cpt::geometry
