#include "run_record.h"

#include "picture.h"

namespace cpt::inspect {

RunRecord::RunRecord(std::span<const uint8_t> display, const driver::Driver& d)
    : first_display_(display.begin(), display.begin() + tools::kPictureBytes),
      first_state_(cptdraw::state_fields(d)),
      last_state_(first_state_),
      display_(display) {}

void RunRecord::add(RecordedStep step, std::span<const uint8_t> display, const driver::Driver& d) {
    steps_.push_back(std::move(step));
    display_.collect(display, changes_);
    change_start_.push_back(uint32_t(changes_.offsets.size()));
    const cptdraw::StateFields now = cptdraw::state_fields(d);
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].value == last_state_[i].value) continue;
        state_field_.push_back(uint8_t(i));
        state_xor_.push_back(now[i].value ^ last_state_[i].value);
    }
    last_state_ = now;
    state_start_.push_back(uint32_t(state_field_.size()));
}

}  // namespace cpt::inspect
