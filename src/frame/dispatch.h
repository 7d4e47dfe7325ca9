// The one way into the driver: a routine found by the code offset of its thunk,
// its arguments read from the caller's stack at SS:SP in the host's order.
// The in-process host and the CPU emulator both come through here.
#pragma once

#include <cstdint>

#include "cptdrv/driver/driver.h"
#include "cptdrv/frame/driver_image.h"
#include "cptdrv/platform/registers.h"

namespace cpt::frame {

// Where the trap stopped: CS:IP of the trapping instruction, and SS:SP
// pointing at the far return address (the last argument lies at SP+4).
struct TrapFrame {
    uint16_t cs = 0, ip = 0;
    uint16_t ss = 0, sp = 0;
};

// Runs the routine, leaving its result in AX, AL or DX:AX. The caller then
// executes the thunk's RETF n; nothing is popped here. False when no
// routine's thunk starts at frame.ip.
bool dispatch(driver::Driver& d, const TrapFrame& frame, platform::Registers& regs);

// The same for a routine the caller has already found at frame.ip.
void dispatch(driver::Driver& d, Routine routine, const TrapFrame& frame, platform::Registers& regs);

}  // namespace cpt::frame
