#include "cptdrv/frame/lifecycle.h"

#include "cptdrv/geometry/mode_entries.h"
#include "cptdrv/geometry/zoom_map.h"
#include "cptdrv/platform/services.h"
#include "cptdrv/raster/display_memory.h"

namespace cpt::frame {

namespace {

using platform::FarPtr;

constexpr uint16_t kProbeParagraphs = 0xFF00;  // always more than DOS can give
constexpr uint16_t kClearWords = 0x7FFF;       // leaves FFFEh and FFFFh alone
constexpr uint16_t kTextFillWords = 0x800;
constexpr uint16_t kBlankCell = 0x0720;  // space, normal attribute

void release_work_buffer(driver::Driver& d) {
    if (d.work_buffer_segment == 0) return;
    platform::dos_free(d.platform, d.work_buffer_segment);
    d.work_buffer_segment = 0;
}

void provide_work_buffer(driver::Driver& d, FarPtr work_segment, FarPtr status) {
    platform::Memory& m = d.platform.memory();
    if (d.work_buffer_segment == 0) {
        TopAllocation a = allocate_top(d, driver::kWorkBufferParagraphs);
        if (!a.ok) {
            m.write8(status, uint8_t(a.error));
            return;
        }
        d.work_buffer_segment = a.segment;
    }
    m.write16(work_segment, d.work_buffer_segment);
    m.write8(status, 0);
}

void fill_display_words(driver::Driver& d, uint16_t words, uint16_t value) {
    raster::DisplayMemory display = driver::display(d);
    for (uint32_t i = 0; i < words; ++i) {
        display[uint16_t(2 * i)] = uint8_t(value);
        display[uint16_t(2 * i + 1)] = uint8_t(value >> 8);
    }
}

void switch_to_graphics(driver::Driver& d, FarPtr work_segment, FarPtr status) {
    const platform::VideoState v = platform::video_get_state(d.platform);
    d.state.saved_video_mode = v.mode;
    d.state.saved_video_page = v.page;
    // AH still holds the column count the query returned.
    platform::adapter_switch(d.platform, true, v.columns);
    fill_display_words(d, kClearWords, 0);
    provide_work_buffer(d, work_segment, status);
}

void switch_to_text(driver::Driver& d) {
    platform::adapter_switch(d.platform, false, 0);
    fill_display_words(d, kTextFillWords, kBlankCell);
    platform::video_set_mode(d.platform, d.state.saved_video_mode);
    platform::video_select_page(d.platform, d.state.saved_video_page);
    platform::video_set_cursor(d.platform, d.state.saved_video_page, 0, 0);
    release_work_buffer(d);
}

}  // namespace

uint16_t zoom_map_paragraphs(uint16_t max_zoom) {
    uint16_t product = uint16_t(max_zoom * raster::kRows);
    if (uint32_t(max_zoom) * raster::kRows > 0xFFFF || product == 0) product = 0x8000;
    return uint16_t(product / 8 + 1);
}

TopAllocation allocate_top(driver::Driver& d, uint16_t paragraphs) {
    const platform::DosAllocation probe = platform::dos_allocate(d.platform, kProbeParagraphs);
    if (probe.ok) {
        // No DOS gives that much; should one, hand it back and treat it as a refusal.
        platform::dos_free(d.platform, probe.segment);
        return {false, 0, platform::kDosErrorNoMemory};
    }
    if (probe.error != platform::kDosErrorNoMemory) return {false, 0, probe.error};
    const platform::DosAllocation spacer = platform::dos_allocate(d.platform, uint16_t(probe.largest - 2 - paragraphs));
    if (!spacer.ok) return {false, 0, spacer.error};
    const platform::DosAllocation block = platform::dos_allocate(d.platform, paragraphs);
    platform::dos_free(d.platform, spacer.segment);
    if (!block.ok) return {false, 0, block.error};
    return {true, block.segment, 0};
}

uint16_t attach_display(driver::Driver& d, FarPtr work_segment, uint16_t max_zoom, FarPtr status) {
    driver::DrawingState& s = d.state;
    if (s.zoom_map.segment == 0) {
        s.map_zoom = driver::kNoMapZoom;
        if (max_zoom != 1) {
            const uint16_t paragraphs = zoom_map_paragraphs(max_zoom);
            TopAllocation a = allocate_top(d, paragraphs);
            if (!a.ok) {
                d.platform.memory().write8(status, 8);
                return 0;
            }
            s.zoom_map = {a.segment, paragraphs};
            geometry::zoom_map_fill_identity(d);
        }
    }
    provide_work_buffer(d, work_segment, status);
    geometry::set_or_mode(d);
    return 0;
}

uint16_t open_display(driver::Driver& d, FarPtr work_segment, uint16_t max_zoom, FarPtr status) {
    attach_display(d, work_segment, max_zoom, status);
    if (d.state.graphics_on == 0xFF) {
        // Already open: the WorkBuffer is provided again, as the switch to
        // graphics does, so a refused ZoomMap stays hidden but status says 0
        // only when a WorkBuffer exists (after detach_display it may not).
        provide_work_buffer(d, work_segment, status);
    } else {
        d.state.graphics_on = 0xFF;
        switch_to_graphics(d, work_segment, status);
    }
    d.state.zoom = 1;
    geometry::set_or_mode(d);
    return 0;
}

void close_display(driver::Driver& d) {
    if (d.state.graphics_on != 0) {
        d.state.graphics_on = 0;
        switch_to_text(d);
    }
    detach_display(d);
}

void detach_display(driver::Driver& d) {
    if (d.state.zoom_map.segment != 0) {
        platform::dos_free(d.platform, d.state.zoom_map.segment);
        d.state.zoom_map = {};
    }
    d.state.map_zoom = driver::kNoMapZoom;
    release_work_buffer(d);
}

FarPtr get_work_buffer(driver::Driver& d) { return d.work_buffer_pointer(); }

}  // namespace cpt::frame
