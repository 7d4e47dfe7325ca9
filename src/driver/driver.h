// The driver record: the drawing state, the saved screen area, its two DOS
// blocks, the active raster operations and the text state with its kept glyphs. Entries are free functions over it.
#pragma once

#include <cstdint>
#include <span>

#include "cptdrv/driver/cursor_save_under.h"
#include "cptdrv/driver/drawing_state.h"
#include "cptdrv/driver/glyph_cache.h"
#include "cptdrv/driver/text_buffer.h"
#include "cptdrv/driver/work_buffer.h"
#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/platform.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::driver {

struct SavedArea {
    platform::FarPtr address;
    uint16_t width = 0;
    uint16_t rows = 0;
};

struct Driver {
    explicit Driver(platform::Platform& pc) : platform(pc), display_memory{pc.memory().display().data()} {}

    platform::Platform& platform;
    // The display segment, found once: the platform's memory never moves, and
    // every figure reaches it, some once a stroke.
    raster::DisplayMemory display_memory;
    DrawingState state;
    SavedArea saved_area;
    CursorSaveUnder cursor_save_under;
    uint16_t work_buffer_segment = 0;  // segment of both WorkBuffer pointers; 0: none
    const raster::RasterOps* raster = &raster::raster_ops(raster::RasterMode::Or);
    uint16_t code_segment = 0;    // where the image runs, known from each call
    TextBuffer text_buffer{};     // the last NUL-terminated string copied for drawing
    uint8_t alt_symbol_flag = 0;  // the next stroke string starts in the alternate symbols
    GlyphCache glyph_cache;       // stroke characters drawn whole, kept as their display bytes

    // The WorkBuffer pointer the host is given.
    platform::FarPtr work_buffer_pointer() const { return {0, work_buffer_segment}; }
};

inline raster::DisplayMemory display(const Driver& d) { return d.display_memory; }

// The display a loop of plot_dot calls writes into, taken once before the loop.
inline raster::DisplayMemory select_display(const Driver& d) { return d.display_memory; }

inline WorkBuffer work_buffer(Driver& d) {
    if (d.work_buffer_segment == 0) return {};
    return WorkBuffer{
        d.platform.memory().span(uint32_t(d.work_buffer_segment) << 4, kWorkBufferBytes).first<kWorkBufferBytes>()};
}

}  // namespace cpt::driver
