// The WorkBuffer: one 16 KiB DOS block with one user at a time (the span
// table, the saved screen area and read-back rows, turned bitmaps), each
// starting at its first byte. Bitmaps also use the second half at 2000h.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace cpt::driver {

inline constexpr uint16_t kWorkBufferParagraphs = 0x400;
inline constexpr uint16_t kWorkBufferBytes = 16384;
inline constexpr uint16_t kWorkBufferHalfOffset = 0x2000;

static_assert(std::endian::native == std::endian::little, "words are stored low byte first");

// A view of the block in the driver's memory; empty while there is none.
class WorkBuffer {
public:
    static constexpr size_t kWords = kWorkBufferBytes / 2;

    WorkBuffer() = default;
    explicit WorkBuffer(std::span<uint8_t, kWorkBufferBytes> bytes) : bytes_(bytes) {}

    bool exists() const { return !bytes_.empty(); }
    std::span<uint8_t> bytes() const { return bytes_; }
    std::span<uint8_t> first_half() const { return bytes_.first(half_size()); }
    std::span<uint8_t> second_half() const { return bytes_.subspan(half_size()); }

    // Signed 16-bit words, low byte first, numbered from the first byte;
    // one 16-bit access each. index < kWords.
    int16_t word(size_t index) const {
        assert(index < kWords && exists());
        int16_t value;
        std::memcpy(&value, &bytes_[2 * index], sizeof value);
        return value;
    }
    void set_word(size_t index, int16_t value) {
        assert(index < kWords && exists());
        std::memcpy(&bytes_[2 * index], &value, sizeof value);
    }

private:
    size_t half_size() const { return exists() ? kWorkBufferHalfOffset : 0; }

    std::span<uint8_t> bytes_;
};

}  // namespace cpt::driver
