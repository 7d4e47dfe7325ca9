#include "run_record.h"

#include <algorithm>

#include "picture.h"

namespace cpt::inspect {

namespace {

// Room reserved a step for the bytes and state fields it changes: more than a
// typical drawing's calls need (9 bytes and 1.5 fields in the benchmark's). A
// reserved page that is never written is never given memory, so a generous
// guess costs little, and a run that needs more grows the lists as usual.
constexpr size_t kChangesPerStep = 16;
constexpr size_t kStateChangesPerStep = 4;

}  // namespace

RunRecord::RunRecord(std::span<const uint8_t> display, const driver::Driver& d, size_t steps)
    : first_display_(display.begin(), display.begin() + tools::kPictureBytes),
      first_state_(script::state_fields(d)),
      last_state_(script::last_state(d)),
      display_(display) {
    if (steps == 0) return;
    for (RecordList<uint32_t>* starts : {&change_start_, &state_start_}) starts->reserve(steps + 1);
    changes_.offsets.reserve(steps * kChangesPerStep);
    changes_.xors.reserve(steps * kChangesPerStep);
    state_field_.reserve(steps * kStateChangesPerStep);
    state_xor_.reserve(steps * kStateChangesPerStep);
}

void RunRecord::add_within(std::string_view printed, std::span<const uint8_t> display, const driver::Driver& d,
                           ScreenBox box) {
    if (!printed.empty()) {
        printing_steps_.push_back(uint32_t(size()));
        printed_ += printed;
        printed_end_.push_back(uint32_t(printed_.size()));
    }
    display_.collect(display, box, changes_);
    change_start_.push_back(uint32_t(changes_.offsets.size()));
    const size_t n = script::changed_fields(d, last_state_, state_field_.append_space(script::kStateFieldCount),
                                            state_xor_.append_space(script::kStateFieldCount));
    state_field_.commit_append(n);
    state_xor_.commit_append(n);
    state_start_.push_back(uint32_t(state_field_.size()));
}

void RunRecord::clear_steps() {
    printed_.clear();
    printing_steps_.clear();
    printed_end_.clear();
    for (RecordList<uint32_t>* starts : {&change_start_, &state_start_}) {
        starts->clear();
        starts->push_back(0);
    }
    changes_.offsets.clear();
    changes_.xors.clear();
    state_field_.clear();
    state_xor_.clear();
}

size_t RunRecord::held_bytes() const {
    return printed_.size() + 8 * printing_steps_.size() + 8 * size() +
           changes_.offsets.size() * (sizeof(uint16_t) + sizeof(uint8_t)) +
           state_field_.size() * (sizeof(uint8_t) + sizeof(int32_t));
}

std::string_view RunRecord::printed(size_t i) const {
    const auto at = std::lower_bound(printing_steps_.begin(), printing_steps_.end(), uint32_t(i));
    if (at == printing_steps_.end() || *at != i) return {};
    const size_t k = size_t(at - printing_steps_.begin());
    const uint32_t start = k == 0 ? 0 : printed_end_[k - 1];
    return std::string_view(printed_).substr(start, printed_end_[k] - start);
}

}  // namespace cpt::inspect
