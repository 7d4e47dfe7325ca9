#include "run_record.h"

#include <cstring>

#include "picture.h"

namespace cpt::inspect {

RunRecord::RunRecord(std::span<const uint8_t> display, const driver::Driver& d)
    : first_display_(display.begin(), display.begin() + tools::kPictureBytes),
      first_state_(cptdraw::state_fields(d)),
      last_state_(first_state_),
      last_record_(d.state),
      last_mode_(d.raster->mode),
      last_work_buffer_(d.work_buffer_segment),
      display_(display) {}

void RunRecord::add(std::string printed, std::span<const uint8_t> display, const driver::Driver& d,
                    std::optional<ScreenBox> box) {
    printed_.push_back(std::move(printed));
    if (box) display_.collect(display, *box, changes_);
    else display_.collect(display, changes_);
    change_start_.push_back(uint32_t(changes_.offsets.size()));
    const bool same_record = std::memcmp(&last_record_, &d.state, sizeof last_record_) == 0 &&
                             last_mode_ == d.raster->mode && last_work_buffer_ == d.work_buffer_segment;
    if (!same_record) {
        const cptdraw::StateFields now = cptdraw::state_fields(d);
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i].value == last_state_[i].value) continue;
            state_field_.push_back(uint8_t(i));
            state_xor_.push_back(now[i].value ^ last_state_[i].value);
        }
        last_state_ = now;
        last_record_ = d.state;
        last_mode_ = d.raster->mode;
        last_work_buffer_ = d.work_buffer_segment;
    }
    state_start_.push_back(uint32_t(state_field_.size()));
}

}  // namespace cpt::inspect
