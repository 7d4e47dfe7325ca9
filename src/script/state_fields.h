// The drawing state as named fields, in the order `@state` prints them: what
// the comparison tools show and compare between steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cptdrv/driver/driver.h"

namespace cpt::script {

// A field holding a segment is shown as the far pointer to that segment's first byte.
enum class FieldForm : uint8_t { Decimal, Segment, RasterMode };

struct StateField {
    std::string_view name;
    int32_t value = 0;
    FieldForm form = FieldForm::Decimal;
};

inline constexpr size_t kStateFieldCount = 33;
using StateFields = std::array<StateField, kStateFieldCount>;

StateFields state_fields(const driver::Driver& d);
// The values alone, in the same order.
using StateValues = std::array<int32_t, kStateFieldCount>;
StateValues state_values(const driver::Driver& d);
// The values last compared, and the drawing state's bytes they were read from.
struct LastState {
    StateValues values;
    std::array<uint8_t, sizeof(driver::DrawingState)> bytes;
};
LastState last_state(const driver::Driver& d);
// The fields that differ now from `last`, in order: each one's index into
// fields and old ^ new into xors (room for kStateFieldCount in each); `last`
// takes the values now. Returns how many differ.
size_t changed_fields(const driver::Driver& d, LastState& last, uint8_t* fields, int32_t* xors);

// The value as `@state` shows it: decimal, SSSS:0000, OR or XOR.
std::string field_text(const StateField& f);
std::string field_text(FieldForm form, int32_t value);

}  // namespace cpt::script
