#include "display_changes.h"

#include <bit>
#include <cstring>

#include "cptdrv/raster/display_memory.h"
#include "picture.h"

namespace cpt::inspect {

namespace {

constexpr uint32_t kWordBytes = sizeof(uint64_t);
constexpr uint32_t kPixelsPerByte = 8;
constexpr uint32_t kRowsAtOnce = 16;

}  // namespace

DisplayChanges::DisplayChanges(std::span<const uint8_t> display)
    : copy_(display.begin(), display.begin() + tools::kPictureBytes) {}

// Row by row over the box's bytes, a word at a time, and byte by byte only
// within a word that differs. A box of whole rows lies back to back: runs of
// rows that match are passed over with one comparison.
// The changes are written straight into the lists, in room for every byte
// of the box, which bounds what can differ.
void DisplayChanges::collect(std::span<const uint8_t> display, ScreenBox box, ChangeList& out) {
    if (box.empty()) return;
    const uint8_t* now = display.data();
    uint8_t* was = copy_.data();
    const uint32_t first_byte = box.x0 / kPixelsPerByte, width = box.x1 / kPixelsPerByte + 1 - first_byte;
    const size_t most = size_t(box.y1 - box.y0 + 1) * width;
    uint16_t* const offsets = out.offsets.append_space(most);
    uint8_t* const xors = out.xors.append_space(most);
    size_t found = 0;
    auto add = [&](uint32_t offset, uint8_t x) {
        offsets[found] = uint16_t(offset);
        xors[found] = x;
        ++found;
    };
    auto bytes = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            if (now[i] == was[i]) continue;
            add(i, uint8_t(now[i] ^ was[i]));
            was[i] = now[i];
        }
    };
    // The differing bytes of a word read at `at` (little-endian: its first
    // byte lowest), only those under `mask`, found by their set bits; the
    // word goes back into the copy with those bytes taken from the display.
    auto word_at = [&](uint32_t at, uint64_t mask) {
        uint64_t a, b;
        std::memcpy(&a, now + at, kWordBytes);
        std::memcpy(&b, was + at, kWordBytes);
        uint64_t x = (a ^ b) & mask;
        if (x == 0) return;
        const uint64_t taken = b ^ x;
        std::memcpy(was + at, &taken, kWordBytes);
        for (; x != 0;) {
            const uint32_t shift = uint32_t(std::countr_zero(x)) & ~uint32_t(7);
            add(at + shift / 8, uint8_t(x >> shift));
            x &= ~(uint64_t(0xFF) << shift);
        }
    };
    // A short tail is read as one word too where the picture goes on past it.
    auto words = [&](uint32_t at, uint32_t end) {
        for (; at + kWordBytes <= end; at += kWordBytes) word_at(at, ~uint64_t(0));
        if (at == end) return;
        if (at + kWordBytes > tools::kPictureBytes) return bytes(at, end);
        word_at(at, ~uint64_t(0) >> (8 * (kWordBytes - (end - at))));
    };
    // A box at most two words wide (most figures' boxes): one or two reads a
    // row, under masks worked out once.
    const uint32_t first_at = box.y0 * raster::kRowBytes + first_byte,
                   last_at = box.y1 * raster::kRowBytes + first_byte;
    auto tail_mask = [](uint32_t n) { return ~uint64_t(0) >> (8 * (kWordBytes - n)); };
    if (width <= kWordBytes && last_at + kWordBytes <= tools::kPictureBytes) {
        const uint64_t mask = tail_mask(width);
        for (uint32_t at = first_at; at <= last_at; at += raster::kRowBytes) word_at(at, mask);
    } else if (width > kWordBytes && width <= 2 * kWordBytes && last_at + 2 * kWordBytes <= tools::kPictureBytes) {
        const uint64_t mask = tail_mask(width - kWordBytes);
        for (uint32_t at = first_at; at <= last_at; at += raster::kRowBytes) {
            word_at(at, ~uint64_t(0));
            word_at(at + kWordBytes, mask);
        }
    } else {
        const bool whole_rows = box.x0 == 0 && box.x1 == raster::kMaxX;
        for (uint32_t y = box.y0; y <= box.y1;) {
            if (whole_rows && y + kRowsAtOnce <= box.y1 + 1u) {
                const uint32_t at = y * raster::kRowBytes, end = at + kRowsAtOnce * raster::kRowBytes;
                if (std::memcmp(now + at, was + at, end - at) != 0) words(at, end);
                y += kRowsAtOnce;
                continue;
            }
            words(y * raster::kRowBytes + first_byte, y * raster::kRowBytes + box.x1 / kPixelsPerByte + 1);
            ++y;
        }
    }
    out.offsets.commit_append(found);
    out.xors.commit_append(found);
}

}  // namespace cpt::inspect
