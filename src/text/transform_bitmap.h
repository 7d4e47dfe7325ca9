// Host bitmaps turned by quarter turns and mirrored, built in the WorkBuffer
// before they are drawn.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"

namespace cpt::text {

enum class Turn : uint8_t { None, QuarterCcw, Half, QuarterCw };

// A transform code as it is carried out: bit 2 asks for an upside-down copy
// first, which turns the mirror left to right into a turn of the copy; then
// one turn. Without bit 2 only the exact codes 1 and 3 are quarter turns and
// every other code the half turn. code != 0.
struct TransformSteps {
    bool upside_down_copy;
    Turn turn;
    bool operator==(const TransformSteps&) const = default;
};

constexpr Turn turn_of(uint8_t code) { return code == 1 ? Turn::QuarterCcw : code == 3 ? Turn::QuarterCw : Turn::Half; }

constexpr TransformSteps transform_steps(uint8_t code) {
    if ((code & 4) == 0) return {false, turn_of(code)};
    const uint8_t m = uint8_t((code ^ 2) & 3);
    return {true, m == 0 ? Turn::None : turn_of(m)};
}

// Builds the bitmap of src_last_x + 1 columns and src_last_y + 1 rows
// transformed by code (nonzero): the upside-down copy in the WorkBuffer's
// second half, the turned result cleared and built in its first half. Gives
// the far pointer to the result, which is the copy itself when no turn follows.
// Nothing, with nothing written, when there is no WorkBuffer or the source or
// the result would take more than half of it.
std::optional<platform::FarPtr> transform_bitmap(driver::Driver& d, platform::FarPtr bitmap, uint16_t src_last_x,
                                                 uint16_t src_last_y, uint8_t code);

}  // namespace cpt::text
