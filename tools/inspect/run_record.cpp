#include "run_record.h"

#include "picture.h"

namespace cpt::inspect {

RunRecord::RunRecord(std::span<const uint8_t> display, const driver::Driver& d)
    : first_display_(display.begin(), display.begin() + tools::kPictureBytes),
      first_state_(cptdraw::state_fields(d)),
      last_state_(cptdraw::state_values(d)),
      display_(display) {}

void RunRecord::add(std::string_view printed, std::span<const uint8_t> display, const driver::Driver& d,
                    std::optional<ScreenBox> box) {
    printed_ += printed;
    printed_start_.push_back(uint32_t(printed_.size()));
    if (box) display_.collect(display, *box, changes_);
    else display_.collect(display, changes_);
    change_start_.push_back(uint32_t(changes_.offsets.size()));
    const cptdraw::StateValues now = cptdraw::state_values(d);
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == last_state_[i]) continue;
        state_field_.push_back(uint8_t(i));
        state_xor_.push_back(now[i] ^ last_state_[i]);
    }
    last_state_ = now;
    state_start_.push_back(uint32_t(state_field_.size()));
}

}  // namespace cpt::inspect
