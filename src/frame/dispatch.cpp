#include "frame/dispatch.h"

#include "frame/driver_image.h"
#include "frame/routines.h"

namespace cpt::frame {

DispatchResult dispatch(Driver& d, const TrapFrame& frame, platform::Registers& regs) {
    const std::optional<Routine> r = routine_at(frame.ip);
    if (!r) return {};
    // Every entry makes its own segment current: the image runs where CS says.
    d.code_segment = frame.cs;
    const RoutineBinding& binding = r->load ? load_routine() : routine_for_slot(r->slot);
    // Skip the far return address (IP, CS).
    binding.call(d, platform::FarPtr{uint16_t(frame.sp + 4), frame.ss}, regs);
    return {true, binding.arg_bytes};
}

}  // namespace cpt::frame
