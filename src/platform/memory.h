// The one 1 MiB real-mode address space shared by the host, DOS, the driver and the display.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cptdrv/platform/far_ptr.h"

namespace cpt::platform {

// Paragraph of the display's memory segment.
inline constexpr uint16_t kDisplaySegment = 0xB000;
inline constexpr uint32_t kSegmentBytes = 0x10000;

class Memory {
public:
    Memory() : bytes_(kAddressSpace, 0) {}

    uint8_t read8(FarPtr p) const { return bytes_[linear(p)]; }
    void write8(FarPtr p, uint8_t v) { bytes_[linear(p)] = v; }
    // Little-endian words; the high byte's offset wraps within the segment like the low one's.
    uint16_t read16(FarPtr p) const { return uint16_t(read8(p) | (read8(p + 1) << 8)); }
    void write16(FarPtr p, uint16_t v) {
        write8(p, uint8_t(v));
        write8(p + 1, uint8_t(v >> 8));
    }

    // Byte runs through a far pointer, each byte's offset wrapping within the segment.
    void read(FarPtr p, std::span<uint8_t> out) const;
    void write(FarPtr p, std::span<const uint8_t> in);
    std::vector<uint8_t> read(FarPtr p, uint32_t count) const;

    // A "$"-terminated string, at most one segment long.
    std::string read_dollar_string(FarPtr p) const;

    // The count bytes from p as one direct view, when reading them one by one
    // through p would visit them in order: their offsets do not wrap within
    // the segment, nor their addresses at 1 MiB. Empty otherwise (and for count 0).
    std::span<const uint8_t> run(FarPtr p, uint32_t count) const;

    // Direct view of a run that the caller knows lies inside the address space
    // (the display segment, a DOS block). Throws std::out_of_range otherwise.
    std::span<uint8_t> span(uint32_t linear_start, uint32_t length);
    std::span<const uint8_t> span(uint32_t linear_start, uint32_t length) const;

    // The 64 KiB of DisplayMemory at segment B000h.
    std::span<uint8_t> display() { return span(uint32_t(kDisplaySegment) << 4, kSegmentBytes); }
    std::span<const uint8_t> display() const { return span(uint32_t(kDisplaySegment) << 4, kSegmentBytes); }

    // Entry v of the interrupt table at 0000:0000, offset then segment.
    FarPtr interrupt_vector(uint8_t v) const {
        return {read16({uint16_t(v * 4), 0}), read16({uint16_t(v * 4 + 2), 0})};
    }

    std::span<uint8_t> all() { return bytes_; }
    std::span<const uint8_t> all() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace cpt::platform
