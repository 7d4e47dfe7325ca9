// A run as the viewer shows it: the display and drawing state before the first
// step, then for each step what it printed, the display bytes it changed and
// the state fields it changed, each as an XOR of old and new.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cptdrv/script/state_fields.h"
#include "display_changes.h"
#include "row_tracker.h"

namespace cpt::inspect {

class RunRecord {
public:
    // steps, when known, is how many steps will be added: the lists are then
    // reserved once rather than grown (and copied) as the run goes on.
    RunRecord(std::span<const uint8_t> display, const driver::Driver& d, size_t steps = 0);

    // After each step, with the display and driver as the step left them;
    // box, when given, bounds where the step can have changed the display.
    void add(std::string_view printed, std::span<const uint8_t> display, const driver::Driver& d,
             std::optional<ScreenBox> box = std::nullopt) {
        // Unwrapped here, where the caller's optional is at hand, so that only
        // the box itself is passed on.
        add_within(printed, display, d, box.value_or(kWholeDisplay));
    }

    // Forgets the steps added so far, once they have been passed on (to a
    // viewer page, a chunk at a time): the next step is compared with the
    // display and state the last one left, and numbered 0.
    void clear_steps();
    // The bytes the steps added so far take in the lists and texts.
    size_t held_bytes() const;

    const std::vector<uint8_t>& first_display() const { return first_display_; }
    const script::StateFields& first_state() const { return first_state_; }
    size_t size() const { return change_start_.size() - 1; }
    // What step i printed.
    std::string_view printed(size_t i) const;
    // Step i changed changes().offsets[change_start()[i] .. change_start()[i + 1]).
    const RecordList<uint32_t>& change_start() const { return change_start_; }
    const ChangeList& changes() const { return changes_; }
    // Step i changed state_field()[state_start()[i] .. state_start()[i + 1]) by state_xor().
    const RecordList<uint32_t>& state_start() const { return state_start_; }
    const RecordList<uint8_t>& state_field() const { return state_field_; }
    const RecordList<int32_t>& state_xor() const { return state_xor_; }

private:
    void add_within(std::string_view printed, std::span<const uint8_t> display, const driver::Driver& d, ScreenBox box);

    std::vector<uint8_t> first_display_;
    script::StateFields first_state_;
    script::LastState last_state_;
    DisplayChanges display_;
    // Most steps print nothing: only those that do are listed, with where
    // their text ends in printed_, which holds every step's back to back.
    std::string printed_;
    std::vector<uint32_t> printing_steps_;
    std::vector<uint32_t> printed_end_;
    RecordList<uint32_t> change_start_{0};
    ChangeList changes_;
    RecordList<uint32_t> state_start_{0};
    RecordList<uint8_t> state_field_;
    RecordList<int32_t> state_xor_;
};

}  // namespace cpt::inspect
