// The driver: its drawing state, the saved screen area, its two DOS blocks and
// the active raster operations. Entries are free functions over this record.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/drawing_state.h"
#include "platform/far_ptr.h"
#include "platform/platform.h"
#include "raster/display_memory.h"
#include "raster/raster_ops.h"

namespace cpt::frame {

inline constexpr uint16_t kWorkBufferParagraphs = 0x400;
inline constexpr uint32_t kWorkBufferBytes = 16384;
inline constexpr uint16_t kWorkBufferHalfOffset = 0x2000;

struct SavedArea {
    platform::FarPtr address;
    uint16_t width = 0;
    uint16_t rows = 0;
};

struct Driver {
    explicit Driver(platform::Platform& pc) : platform(pc) {}

    platform::Platform& platform;
    geometry::DrawingState state;
    SavedArea saved_area;
    uint16_t work_buffer_segment = 0;  // segment of both WorkBuffer pointers; 0: none
    const raster::RasterOps* raster = &raster::raster_ops(raster::RasterMode::Or);
    uint16_t code_segment = 0;         // where the image runs, known from each call

    platform::FarPtr work_buffer() const { return {0, work_buffer_segment}; }
    platform::FarPtr work_buffer_half() const { return {kWorkBufferHalfOffset, work_buffer_segment}; }
};

inline raster::DisplayMemory display(Driver& d) { return {d.platform.memory().display().data()}; }

// The WorkBuffer's 16 KiB; empty when there is none.
inline std::span<uint8_t> work_buffer_bytes(Driver& d) {
    if (d.work_buffer_segment == 0) return {};
    return d.platform.memory().span(uint32_t(d.work_buffer_segment) << 4, kWorkBufferBytes);
}

}  // namespace cpt::frame
