// The in-process host: loads CPT9000.DRV into simulated DOS memory as a real
// host program would, performs the load handshake, then far-calls entries by
// the code offsets it reads from the EntryTable. Arguments travel on a stack
// in simulated memory; the image's own bytes (its jump, trap and RETF n) are
// followed to get into the driver and back.
//
// This is the layer under cptdrv::Session (<cptdrv/cptdrv.hpp>), which most
// programs should use instead; call entries here to drive the far-call path
// itself, by slot and raw words. The entries' C++ functions (frame/routines.h
// lists them) are what both reach: call them directly only to test one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "cptdrv/driver/driver.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/host/mz_image.h"
#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::host {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DriverRequest {
    uint16_t kind = 0;
    uint16_t table_offset = 0;
    uint16_t table_segment = 0;
    uint16_t host_marker = 0;
    uint16_t capability = 0;
};

struct LoadResult {
    uint16_t result = 0;
    DriverRequest request;
};

// AX and DX after the call: a word in AX, a byte in AL, a far pointer in DX:AX.
struct CallResult {
    uint16_t ax = 0;
    uint16_t dx = 0;
    uint8_t al() const { return uint8_t(ax); }
    platform::FarPtr far_pointer() const { return {ax, dx}; }
};

struct LoadedImage {
    uint16_t segment = 0;
    uint16_t paragraphs = 0;
};

// Copies an MZ image to load_segment and adds the relocation factor (the
// load segment itself, unless an overlay is placed for another) to each
// relocated word.
void place_image(platform::Memory& memory, uint16_t load_segment, const MzImage& mz);
void place_image(platform::Memory& memory, uint16_t load_segment, const MzImage& mz, uint16_t relocation_factor);

class Host {
public:
    // Takes a block for the host's own data and stack, then one for the image.
    Host(platform::SimulatedPc& pc, std::span<const uint8_t> driver_file);

    platform::SimulatedPc& pc() { return pc_; }
    driver::Driver& driver() { return driver_; }
    const LoadedImage& image() const { return image_; }
    uint16_t host_segment() const { return host_segment_; }
    bool loaded() const { return loaded_; }

    // Far-calls image offset 0 with a DriverRequest whose marker (and
    // capability, to see whether it is written) the host sets beforehand.
    LoadResult load(uint16_t host_marker, uint16_t capability = 0);
    platform::FarPtr request_pointer() const { return {kRequestOffset, host_segment_}; }

    // Far-calls an EntryTable slot with words given in push order (a far
    // pointer as its segment, then its offset). Throws HostError when the
    // driver was not loaded, cannot be followed, or leaves SP unbalanced.
    CallResult call(int slot, std::span<const uint16_t> push_words);

    // Host memory for far-pointer arguments, from a region reset by release_arguments.
    platform::FarPtr place(std::span<const uint8_t> bytes);
    platform::FarPtr reserve(uint16_t bytes, uint8_t fill = 0);
    void release_arguments() { heap_next_ = kHeapStart; }

    uint16_t table_entry(int slot) const { return table_[size_t(slot)]; }

private:
    static constexpr uint16_t kHostParagraphs = 0x1000;
    static constexpr uint16_t kReturnOffset = 0x0000;
    static constexpr uint16_t kRequestOffset = 0x0010;
    static constexpr uint16_t kHeapStart = 0x0100;
    static constexpr uint16_t kHeapEnd = 0xE000;
    static constexpr uint16_t kStackTop = 0xFFF0;

public:
    // The host memory the far-pointer arguments of one call can take; each
    // placement takes an even number of bytes of it.
    static constexpr uint32_t kArgumentBytes = kHeapEnd - kHeapStart;
    static constexpr uint32_t placed_bytes(uint32_t bytes) { return (bytes + 1) & ~1u; }

private:
    CallResult far_call(uint16_t cs, uint16_t ip, std::span<const uint16_t> push_words);

    platform::SimulatedPc& pc_;
    driver::Driver driver_;
    uint16_t host_segment_ = 0;
    LoadedImage image_;
    bool loaded_ = false;
    std::array<uint16_t, frame::kSlotCount> table_{};
    uint16_t table_segment_ = 0;
    uint16_t heap_next_ = kHeapStart;
};

}  // namespace cpt::host
