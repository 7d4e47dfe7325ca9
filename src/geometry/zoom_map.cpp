#include "cptdrv/geometry/zoom_map.h"

#include <algorithm>

#include "cptdrv/raster/display_memory.h"

namespace cpt::geometry {

namespace {

platform::FarPtr entry_ptr(const driver::Driver& d, uint32_t i) { return {uint16_t(i * 2), d.state.zoom_map.segment}; }

}  // namespace

uint32_t zoom_map_entries(const driver::Driver& d) {
    if (d.state.zoom_map.segment == 0) return 0;
    return std::min<uint32_t>(uint32_t(d.state.zoom_map.paragraphs) * 8, kZoomMapMaxEntries);
}

std::optional<uint16_t> zoom_lookup(driver::Driver& d, uint16_t i) {
    if (i >= zoom_map_entries(d)) return std::nullopt;
    return d.platform.memory().read16(entry_ptr(d, i));
}

void zoom_map_fill_identity(driver::Driver& d) {
    const uint32_t n = zoom_map_entries(d);
    for (uint32_t i = 0; i < n; ++i) d.platform.memory().write16(entry_ptr(d, i), uint16_t(i));
}

uint32_t zoom_map_count(uint16_t z) {
    const uint32_t product = uint32_t(z) * raster::kRows;
    return product < kZoomMapMaxEntries ? raster::kRows : 32767u / z;
}

bool zoom_map_rebuild(driver::Driver& d, uint16_t z) {
    const uint32_t count = zoom_map_count(z);
    const uint32_t entries = count * z;
    if (d.state.zoom_map.segment == 0 || entries > zoom_map_entries(d)) return false;
    platform::Memory& m = d.platform.memory();
    uint32_t i = 0;
    for (uint32_t value = 0; value < count; ++value)
        for (uint32_t k = 0; k < z; ++k, ++i) m.write16(entry_ptr(d, i), uint16_t(value));
    return true;
}

}  // namespace cpt::geometry
