#include "cptdrv/frame/dispatch.h"

#include "cptdrv/frame/routines.h"

namespace cpt::frame {

bool dispatch(driver::Driver& d, const TrapFrame& frame, platform::Registers& regs) {
    const std::optional<Routine> r = routine_at(frame.ip);
    if (!r) return false;
    dispatch(d, *r, frame, regs);
    return true;
}

void dispatch(driver::Driver& d, Routine routine, const TrapFrame& frame, platform::Registers& regs) {
    // Every entry makes its own segment current: the image runs where CS says.
    d.code_segment = frame.cs;
    const RoutineBinding& binding = routine.load ? load_routine() : routine_for_slot(routine.slot);
    // Skip the far return address (IP, CS).
    binding.call(d, platform::FarPtr{uint16_t(frame.sp + 4), frame.ss}, regs);
}

}  // namespace cpt::frame
