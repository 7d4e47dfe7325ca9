// What the driver needs of the machine it runs on: memory, DOS, the video BIOS,
// the display adapter's switch and the interrupt flag, behind one interface.
#pragma once

#include <cstdint>

#include "cptdrv/platform/memory.h"
#include "cptdrv/platform/registers.h"

namespace cpt::platform {

inline constexpr uint8_t kDosVector = 0x21;
inline constexpr uint8_t kVideoVector = 0x10;
inline constexpr uint8_t kSystemVector = 0x15;

class Platform {
public:
    virtual ~Platform() = default;

    virtual Memory& memory() = 0;
    // A software interrupt: the service reads and updates the registers.
    virtual void interrupt(uint8_t vector, Registers& regs) = 0;
    virtual void mask_interrupts() = 0;
    virtual void unmask_interrupts() = 0;
};

}  // namespace cpt::platform
