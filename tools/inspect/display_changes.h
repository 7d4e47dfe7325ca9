// What a call changed on the display: a copy of the display kept from the last
// look, compared with the display now; each changed byte reported as its offset
// and the XOR of old and new, which steps the display forward and back alike.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "record_list.h"
#include "row_tracker.h"

namespace cpt::inspect {

struct ChangeList {
    RecordList<uint16_t> offsets;
    RecordList<uint8_t> xors;  // old ^ new, never 0
};

class DisplayChanges {
public:
    // display: at least the 728 rows of DisplayMemory; the copy starts as they are.
    explicit DisplayChanges(std::span<const uint8_t> display);

    // Appends the bytes that differ from the copy within a box, where
    // nothing else can have changed, in offset order, and takes them into the copy.
    void collect(std::span<const uint8_t> display, ScreenBox box, ChangeList& out);

    std::span<const uint8_t> copy() const { return copy_; }

private:
    std::vector<uint8_t> copy_;
};

}  // namespace cpt::inspect
