#include "run_record.h"

#include <algorithm>
#include <cstring>

#include "picture.h"

namespace cpt::inspect {

namespace {

// Room reserved a step for the bytes and state fields it changes: more than a
// typical drawing's calls need (9 bytes and 2 fields in the benchmark's). A
// reserved page that is never written is never given memory, so a generous
// guess costs little, and a run that needs more grows the lists as usual.
constexpr size_t kChangesPerStep = 16;
constexpr size_t kStateChangesPerStep = 4;
constexpr size_t kFieldsAtOnce = 8;

}  // namespace

RunRecord::RunRecord(std::span<const uint8_t> display, const driver::Driver& d, size_t steps)
    : first_display_(display.begin(), display.begin() + tools::kPictureBytes),
      first_state_(cptdraw::state_fields(d)),
      last_state_(cptdraw::state_values(d)),
      display_(display) {
    if (steps == 0) return;
    for (std::vector<uint32_t>* starts : {&printed_start_, &change_start_, &state_start_}) starts->reserve(steps + 1);
    changes_.offsets.reserve(steps * kChangesPerStep);
    changes_.xors.reserve(steps * kChangesPerStep);
    state_field_.reserve(steps * kStateChangesPerStep);
    state_xor_.reserve(steps * kStateChangesPerStep);
}

void RunRecord::add(std::string_view printed, std::span<const uint8_t> display, const driver::Driver& d,
                    std::optional<ScreenBox> box) {
    if (!printed.empty()) printed_ += printed;  // most calls print nothing
    printed_start_.push_back(uint32_t(printed_.size()));
    if (box) display_.collect(display, *box, changes_);
    else display_.collect(display, changes_);
    change_start_.push_back(uint32_t(changes_.offsets.size()));
    // A call changes few fields: blocks of them that match are passed over
    // with one comparison, and only a block that differs is looked at a field at a time.
    const cptdraw::StateValues now = cptdraw::state_values(d);
    for (size_t block = 0; block < now.size(); block += kFieldsAtOnce) {
        const size_t end = std::min(block + kFieldsAtOnce, now.size());
        if (end - block == kFieldsAtOnce &&
            std::memcmp(&now[block], &last_state_[block], kFieldsAtOnce * sizeof(int32_t)) == 0)
            continue;
        for (size_t i = block; i < end; ++i) {
            if (now[i] == last_state_[i]) continue;
            state_field_.push_back(uint8_t(i));
            state_xor_.push_back(now[i] ^ last_state_[i]);
        }
    }
    last_state_ = now;
    state_start_.push_back(uint32_t(state_field_.size()));
}

}  // namespace cpt::inspect
