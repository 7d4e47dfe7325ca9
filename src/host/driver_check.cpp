#include "cptdrv/host/driver_check.h"

#include <cstdio>
#include <string>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/host/mz_image.h"

namespace cpt::host {

namespace {

uint16_t word(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | (v[at + 1] << 8)); }

std::string hex(uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04Xh", v);
    return buf;
}

bool thunk_at(const std::vector<uint8_t>& image, uint16_t at) {
    return size_t(at) + 2 <= image.size() && image[at] == frame::kTrapOpcode && image[at + 1] == frame::kTrapVector;
}

}  // namespace

void check_driver_image(std::span<const uint8_t> file) {
    const MzImage mz = parse_mz(file);
    const std::vector<uint8_t>& image = mz.image;
    if (image.size() < frame::kCodeVariablesOffset)
        throw ImageError("image of " + std::to_string(image.size()) + " bytes is too short for the driver's header");
    if (image[0] != frame::kNearJumpOpcode || word(image, 1) != uint16_t(frame::kLoadRoutineOffset - 3))
        throw ImageError("no jump to the load routine at " + hex(frame::kLoadRoutineOffset) + " at its start");
    if (!thunk_at(image, frame::kLoadRoutineOffset))
        throw ImageError("no load routine at " + hex(frame::kLoadRoutineOffset));
    for (int slot = 0; slot < frame::kSlotCount; ++slot) {
        const uint16_t at = word(image, frame::kEntryTableOffset + size_t(slot) * 2);
        if (at != frame::routine_offset({false, slot}) || !thunk_at(image, at))
            throw ImageError("the EntryTable at " + hex(frame::kEntryTableOffset) + " does not lead slot " +
                             std::to_string(slot) + " to its routine");
    }
}

}  // namespace cpt::host
