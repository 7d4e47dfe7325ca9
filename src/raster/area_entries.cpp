#include "raster/area_entries.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "raster/display_memory.h"

namespace cpt::raster {

namespace {

constexpr uint16_t kDisplayRowsEnd = kRows;

}  // namespace

void save_area(frame::Driver& d, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    std::span<uint8_t> buffer = frame::work_buffer_bytes(d);
    x1 = uint16_t(x1 & ~7u);
    const uint16_t width = uint16_t(uint16_t(x2 - x1) >> 3) + 1;
    const uint16_t rows = uint16_t(y2 - y1 + 1);
    // Outside the limits (no WorkBuffer, corners off the display or reversed,
    // more than the WorkBuffer holds) nothing is saved and the last save stays.
    if (buffer.empty() || x2 > kMaxX || y2 > kMaxY || x1 > x2 || y1 > y2 ||
        uint32_t(width) * rows > buffer.size())
        return;
    d.state.area_saved = 0xFF;
    const uint16_t address = screen_address(x1, y1).offset;
    d.saved_area = {{address, platform::kDisplaySegment}, width, rows};
    const DisplayMemory display = frame::display(d);
    for (uint16_t r = 0; r < rows; ++r)
        std::memcpy(&buffer[size_t(r) * width], &display[uint16_t(address + r * kRowBytes)], width);
}

void restore_area(frame::Driver& d) {
    if (d.state.area_saved == 0) return;
    d.state.area_saved = 0;
    std::span<uint8_t> buffer = frame::work_buffer_bytes(d);
    const frame::SavedArea& a = d.saved_area;
    // The WorkBuffer may have gone since the save; then there is nothing to put back.
    if (buffer.empty()) return;
    const DisplayMemory display = frame::display(d);
    for (uint16_t r = 0; r < a.rows; ++r)
        std::memcpy(&display[uint16_t(a.address.offset + r * kRowBytes)], &buffer[size_t(r) * a.width], a.width);
}

void read_rows(frame::Driver& d, uint16_t first_row, uint16_t count, platform::FarPtr report) {
    std::span<uint8_t> buffer = frame::work_buffer_bytes(d);
    platform::Memory& m = d.platform.memory();
    m.write16(report, 0);
    m.write16(report + 2, d.work_buffer_segment);
    m.write16(report + 4, kRowBytes);
    if (buffer.empty()) return;
    // A count beyond what the WorkBuffer holds is cut to its 182 rows.
    const uint16_t fitting = uint16_t(buffer.size() / kRowBytes);
    count = std::min(count, fitting);
    std::memset(buffer.data(), 0, size_t(count) * kRowBytes);
    if (count == 0 || first_row >= kDisplayRowsEnd) return;
    uint16_t rows = count;
    if (uint16_t(first_row + count - 1) > kMaxY) rows = uint16_t(kDisplayRowsEnd - first_row);
    const DisplayMemory display = frame::display(d);
    std::memcpy(buffer.data(), &display[kRowTable[first_row]], size_t(rows) * kRowBytes);
}

}  // namespace cpt::raster
