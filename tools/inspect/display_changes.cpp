#include "display_changes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "picture.h"
#include "raster/display_memory.h"

namespace cpt::inspect {

namespace {

constexpr uint32_t kWordBytes = sizeof(uint64_t);
constexpr uint32_t kPixelsPerByte = 8;
constexpr uint32_t kRowsAtOnce = 16;

}  // namespace

DisplayChanges::DisplayChanges(std::span<const uint8_t> display)
    : copy_(display.begin(), display.begin() + tools::kPictureBytes) {}

void DisplayChanges::collect(std::span<const uint8_t> display, ChangeList& out) {
    collect(display, kWholeDisplay, out);
}

// Row by row over the box's bytes, a word at a time, and byte by byte only
// within a word that differs. A box of whole rows lies back to back: runs of
// rows that match are passed over with one comparison.
void DisplayChanges::collect(std::span<const uint8_t> display, ScreenBox box, ChangeList& out) {
    if (box.empty()) return;
    const uint8_t* now = display.data();
    uint8_t* was = copy_.data();
    auto bytes = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            if (now[i] == was[i]) continue;
            out.offsets.push_back(uint16_t(i));
            out.xors.push_back(uint8_t(now[i] ^ was[i]));
            was[i] = now[i];
        }
    };
    // The differing bytes of a word read at `at` (little-endian: its first
    // byte lowest), only those under `mask`, found by their set bits.
    auto word_at = [&](uint32_t at, uint64_t mask) {
        uint64_t a, b;
        std::memcpy(&a, now + at, kWordBytes);
        std::memcpy(&b, was + at, kWordBytes);
        for (uint64_t x = (a ^ b) & mask; x != 0;) {
            const uint32_t byte = uint32_t(std::countr_zero(x)) / 8;
            const uint32_t i = at + byte;
            out.offsets.push_back(uint16_t(i));
            out.xors.push_back(uint8_t(now[i] ^ was[i]));
            was[i] = now[i];
            x &= ~(uint64_t(0xFF) << (8 * byte));
        }
    };
    // A short tail is read as one word too where the picture goes on past it.
    auto words = [&](uint32_t at, uint32_t end) {
        for (; at + kWordBytes <= end; at += kWordBytes) word_at(at, ~uint64_t(0));
        if (at == end) return;
        if (at + kWordBytes > tools::kPictureBytes) return bytes(at, end);
        word_at(at, ~uint64_t(0) >> (8 * (kWordBytes - (end - at))));
    };
    // A box at most a word wide (most figures' boxes): one read a row, under one mask.
    const uint32_t first_byte = box.x0 / kPixelsPerByte, width = box.x1 / kPixelsPerByte + 1 - first_byte;
    if (width <= kWordBytes && box.y1 * raster::kRowBytes + first_byte + kWordBytes <= tools::kPictureBytes) {
        const uint64_t mask = ~uint64_t(0) >> (8 * (kWordBytes - width));
        for (uint32_t at = box.y0 * raster::kRowBytes + first_byte, last = box.y1 * raster::kRowBytes + first_byte;
             at <= last; at += raster::kRowBytes)
            word_at(at, mask);
        return;
    }
    const bool whole_rows = box.x0 == 0 && box.x1 == raster::kMaxX;
    for (uint32_t y = box.y0; y <= box.y1;) {
        if (whole_rows && y + kRowsAtOnce <= box.y1 + 1u) {
            const uint32_t at = y * raster::kRowBytes, end = at + kRowsAtOnce * raster::kRowBytes;
            if (std::memcmp(now + at, was + at, end - at) != 0) words(at, end);
            y += kRowsAtOnce;
            continue;
        }
        words(y * raster::kRowBytes + box.x0 / kPixelsPerByte, y * raster::kRowBytes + box.x1 / kPixelsPerByte + 1);
        ++y;
    }
}

}  // namespace cpt::inspect
