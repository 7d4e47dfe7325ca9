// Typed calls of the platform services the driver uses; each builds the
// registers of one interrupt and decodes the answer.
#pragma once

#include <cstdint>

#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/platform.h"

namespace cpt::platform {

// DOS error codes the driver can see.
inline constexpr uint16_t kDosErrorChainDamaged = 7;
inline constexpr uint16_t kDosErrorNoMemory = 8;
inline constexpr uint16_t kDosErrorBadBlock = 9;

struct DosAllocation {
    bool ok = false;
    uint16_t segment = 0;  // the block, when ok
    uint16_t error = 0;    // the DOS error code, when refused
    uint16_t largest = 0;  // largest free block in paragraphs, when refused
};

DosAllocation dos_allocate(Platform& pc, uint16_t paragraphs);                  // 48h
void dos_free(Platform& pc, uint16_t segment);                                  // 49h
DosAllocation dos_resize(Platform& pc, uint16_t segment, uint16_t paragraphs);  // 4Ah
void dos_print(Platform& pc, FarPtr text);                                      // 09h

struct VideoState {
    uint8_t mode = 0;
    uint8_t columns = 0;
    uint8_t page = 0;
};

VideoState video_get_state(Platform& pc);                                        // 0Fh
void video_set_mode(Platform& pc, uint8_t mode);                                 // 00h
void video_select_page(Platform& pc, uint8_t page);                              // 05h
void video_set_cursor(Platform& pc, uint8_t page, uint8_t row, uint8_t column);  // 02h

// The adapter's own switch on int 15h: AL 86h, BX 0 (graphics) or 1 (text), CX 0.
// AH is passed through untouched, as whatever the caller last had there.
inline constexpr uint8_t kAdapterSwitch = 0x86;
void adapter_switch(Platform& pc, bool to_graphics, uint8_t ah);

}  // namespace cpt::platform
