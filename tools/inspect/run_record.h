// A run as the viewer shows it: the display and drawing state before the first
// step, then for each step its label, what it printed, the display bytes it
// changed and the state fields it changed, each as an XOR of old and new.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display_changes.h"
#include "pixel_watch.h"
#include "state_fields.h"

namespace cpt::inspect {

struct RecordedStep {
    CallLabel label;
    std::string printed;
};

class RunRecord {
public:
    RunRecord(std::span<const uint8_t> display, const driver::Driver& d);

    // After each step, with the display and driver as the step left them.
    void add(RecordedStep step, std::span<const uint8_t> display, const driver::Driver& d);

    const std::vector<uint8_t>& first_display() const { return first_display_; }
    const cptdraw::StateFields& first_state() const { return first_state_; }
    const std::vector<RecordedStep>& steps() const { return steps_; }
    // Step i changed changes().offsets[change_start()[i] .. change_start()[i + 1]).
    const std::vector<uint32_t>& change_start() const { return change_start_; }
    const ChangeList& changes() const { return changes_; }
    // Step i changed state_field()[state_start()[i] .. state_start()[i + 1]) by state_xor().
    const std::vector<uint32_t>& state_start() const { return state_start_; }
    const std::vector<uint8_t>& state_field() const { return state_field_; }
    const std::vector<int32_t>& state_xor() const { return state_xor_; }

private:
    std::vector<uint8_t> first_display_;
    cptdraw::StateFields first_state_, last_state_;
    DisplayChanges display_;
    std::vector<RecordedStep> steps_;
    std::vector<uint32_t> change_start_{0};
    ChangeList changes_;
    std::vector<uint32_t> state_start_{0};
    std::vector<uint8_t> state_field_;
    std::vector<int32_t> state_xor_;
};

}  // namespace cpt::inspect
