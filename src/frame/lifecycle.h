// Opening, closing, attaching and detaching the display, and the two DOS
// blocks the driver owns in between: the ZoomMap and the WorkBuffer.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::frame {

uint16_t open_display(driver::Driver& d, platform::FarPtr work_segment, uint16_t max_zoom,
                      platform::FarPtr status);  // 0
void close_display(driver::Driver& d);           // 1
uint16_t attach_display(driver::Driver& d, platform::FarPtr work_segment, uint16_t max_zoom,
                        platform::FarPtr status);     // 2
void detach_display(driver::Driver& d);               // 3
platform::FarPtr get_work_buffer(driver::Driver& d);  // 4

// Paragraphs of the ZoomMap block for a max_zoom other than 1.
uint16_t zoom_map_paragraphs(uint16_t max_zoom);

struct TopAllocation {
    bool ok = false;
    uint16_t segment = 0;
    uint16_t error = 0;  // DOS error code of the refused request
};

// Takes n paragraphs from the top of the largest free block, leaving the memory below free.
TopAllocation allocate_top(driver::Driver& d, uint16_t paragraphs);

}  // namespace cpt::frame
