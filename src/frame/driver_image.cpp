#include "cptdrv/frame/driver_image.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "cptdrv/raster/display_memory.h"

namespace cpt::frame {

namespace {

constexpr uint16_t kFirstThunkOffset = 0x0160;
constexpr uint8_t kNop = 0x90;

// Slot of the routine a slot leads to: 48 shares 46's routine.
constexpr int routine_slot(int slot) { return slot == kXorModeAliasSlot ? kXorModeSlot : slot; }

// Every thunk is at most this long, so the code holds at most this many bytes of them.
constexpr uint16_t kMaxThunkBytes = kSlotCount * thunk_length(1);

struct Layout {
    std::array<uint16_t, kSlotCount> slot_offset{};
    // By code offset from the first thunk: the slot whose thunk starts there, or -1.
    std::array<int8_t, kMaxThunkBytes> slot_at{};
    uint16_t code_end = 0;
};

constexpr Layout make_layout() {
    Layout out;
    out.slot_at.fill(-1);
    uint16_t at = kFirstThunkOffset;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (routine_slot(slot) != slot) continue;
        out.slot_offset[size_t(slot)] = at;
        out.slot_at[size_t(at - kFirstThunkOffset)] = int8_t(slot);
        at = uint16_t(at + thunk_length(kEntryTable[size_t(slot)].arg_bytes));
    }
    out.slot_offset[kXorModeAliasSlot] = out.slot_offset[kXorModeSlot];
    out.code_end = at;
    return out;
}

constexpr Layout kLayout = make_layout();
const Layout& layout() { return kLayout; }

void put16(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
}

void put_thunk(std::vector<uint8_t>& v, uint16_t at, uint8_t arg_bytes) {
    v[at] = kTrapOpcode;
    v[at + 1] = kTrapVector;
    if (arg_bytes == 0) {
        v[at + 2] = kRetfOpcode;
    } else {
        v[at + 2] = kRetfNOpcode;
        put16(v, at + 3, arg_bytes);
    }
}

}  // namespace

uint16_t routine_offset(Routine r) {
    if (r.load) return kLoadRoutineOffset;
    return layout().slot_offset[size_t(routine_slot(r.slot))];
}

std::optional<Routine> routine_at(uint16_t code_offset) {
    if (code_offset == kLoadRoutineOffset) return Routine{true, 0};
    const uint16_t index = uint16_t(code_offset - kFirstThunkOffset);
    if (index >= kLayout.slot_at.size() || kLayout.slot_at[index] < 0) return std::nullopt;
    return Routine{false, kLayout.slot_at[index]};
}

std::vector<uint8_t> build_driver_image() {
    const uint16_t data_paragraph = uint16_t((layout().code_end + 15) / 16);
    const uint16_t constants = uint16_t(data_paragraph + kConstantsParagraph);
    const size_t image_bytes = size_t(constants) * 16 + 8;

    std::vector<uint8_t> image(image_bytes, 0);
    // Header of the image proper.
    image[0] = kNearJumpOpcode;  // to the load routine
    put16(image, 1, uint16_t(kLoadRoutineOffset - 3));
    image[3] = kNop;
    image[4] = 0x0A;
    put16(image, kHeaderSegmentWord, constants);
    for (size_t i = 0; i < kBannerField; ++i) image[kBannerOffset + i] = ' ';
    for (size_t i = 0; i < kBanner.size(); ++i) image[kBannerOffset + i] = uint8_t(kBanner[i]);
    image[kBannerOffset + 77] = '\r';
    image[kBannerOffset + 78] = '\n';
    image[kBannerOffset + 79] = '$';
    // Far-return stubs: RETF, then RETF 2, 4, ..., 18.
    image[kStubsOffset] = kRetfOpcode;
    for (int i = 1; i <= 9; ++i) {
        size_t at = kStubsOffset + 1 + size_t(i - 1) * 3;
        image[at] = kRetfNOpcode;
        put16(image, at + 1, uint16_t(2 * i));
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        put16(image, kEntryTableOffset + size_t(slot) * 2, routine_offset({false, slot}));
    // The load routine's field: its thunk, the rest no-ops.
    for (size_t i = kLoadRoutineOffset; i < kCodeVariablesOffset; ++i) image[i] = kNop;
    put_thunk(image, kLoadRoutineOffset, 4);
    put16(image, kCodeSegmentWord, 0);
    put16(image, kDataSegmentWord, data_paragraph);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (routine_slot(slot) == slot)
            put_thunk(image, routine_offset({false, slot}), kEntryTable[size_t(slot)].arg_bytes);
    // Data segment: the geometry constants and the capability value.
    const size_t k = size_t(constants) * 16;
    put16(image, k + 0, raster::kMaxX);
    put16(image, k + 2, raster::kMaxY);
    put16(image, k + 4, raster::kRows);
    put16(image, k + kCapabilityOffset, kCapability);

    // The MZ header: 512 bytes, relocations for the three segment words.
    const std::array<uint16_t, 3> fixups{kHeaderSegmentWord, kCodeSegmentWord, kDataSegmentWord};
    const size_t total = kMzHeaderBytes + image.size();
    std::vector<uint8_t> file(total, 0);
    const uint16_t image_paragraphs = uint16_t((image.size() + 15) / 16);
    assert(image_paragraphs <= kDriverParagraphs);
    file[0] = 'M';
    file[1] = 'Z';
    put16(file, 2, uint16_t(total % 512));
    put16(file, 4, uint16_t((total + 511) / 512));
    put16(file, 6, uint16_t(fixups.size()));
    put16(file, 8, kMzHeaderBytes / 16);
    put16(file, 10, uint16_t(kDriverParagraphs - image_paragraphs));  // min extra: the load block is 1141
    put16(file, 12, uint16_t(kDriverParagraphs - image_paragraphs));  // max extra
    put16(file, 20, 0);                                               // IP: offset 0
    put16(file, 22, 0);                                               // CS
    put16(file, 24, 0x1C);                                            // relocation table
    for (size_t i = 0; i < fixups.size(); ++i) {
        put16(file, 0x1C + i * 4, fixups[i]);
        put16(file, 0x1C + i * 4 + 2, 0);
    }
    std::copy(image.begin(), image.end(), file.begin() + kMzHeaderBytes);
    return file;
}

}  // namespace cpt::frame
