#include "display_changes.h"

#include <algorithm>
#include <cstring>

#include "picture.h"

namespace cpt::inspect {

namespace {

// Blocks of whole 64-bit words compared at once; the picture (65,520 bytes) is
// a whole number of them.
constexpr uint32_t kBlockWords = 10;
constexpr uint32_t kBlockBytes = kBlockWords * sizeof(uint64_t);
static_assert(tools::kPictureBytes % kBlockBytes == 0);

bool block_differs(const uint8_t* a, const uint8_t* b) {
    uint64_t wa[kBlockWords], wb[kBlockWords];
    std::memcpy(wa, a, kBlockBytes);
    std::memcpy(wb, b, kBlockBytes);
    uint64_t any = 0;
    for (uint32_t i = 0; i < kBlockWords; ++i) any |= wa[i] ^ wb[i];
    return any != 0;
}

}  // namespace

DisplayChanges::DisplayChanges(std::span<const uint8_t> display) : copy_(display.begin(), display.begin() + tools::kPictureBytes) {}

void DisplayChanges::collect(std::span<const uint8_t> display, ChangeList& out) {
    const uint8_t* now = display.data();
    uint8_t* was = copy_.data();
    for (uint32_t block = 0; block < tools::kPictureBytes; block += kBlockBytes) {
        if (!block_differs(now + block, was + block)) continue;
        for (uint32_t i = block; i < block + kBlockBytes; ++i) {
            if (now[i] == was[i]) continue;
            out.offsets.push_back(uint16_t(i));
            out.xors.push_back(uint8_t(now[i] ^ was[i]));
            was[i] = now[i];
        }
    }
}

}  // namespace cpt::inspect
