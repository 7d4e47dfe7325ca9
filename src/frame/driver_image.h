// The driver image, CPT9000.DRV: an MZ executable whose image proper starts
// with the fixed header the host expects (jump, banner, far-return stubs,
// EntryTable at 0073h, load routine at 00DBh). Each routine is a thunk:
// INT F1h, which the host's CPU hands to the driver, then the routine's RETF n.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cptdrv/frame/entry_table.h"

namespace cpt::frame {

inline constexpr uint16_t kBannerOffset = 0x0007;
inline constexpr uint16_t kBannerField = 80;
inline constexpr uint16_t kStubsOffset = 0x0057;
inline constexpr uint16_t kEntryTableOffset = 0x0073;
inline constexpr uint16_t kLoadRoutineOffset = 0x00DB;
inline constexpr uint16_t kCodeVariablesOffset = 0x0148;
// Segment words of the code segment, fixed up at load.
inline constexpr uint16_t kCodeSegmentWord = kCodeVariablesOffset;
inline constexpr uint16_t kDataSegmentWord = kCodeVariablesOffset + 2;
inline constexpr uint16_t kHeaderSegmentWord = 0x0005;  // data segment + 24h
inline constexpr uint16_t kConstantsParagraph = 0x24;   // above the data segment
// Beside the geometry constants 719, 727 and 728 at that paragraph.
inline constexpr uint16_t kCapabilityOffset = 6;
inline constexpr uint16_t kCapability = 2;
inline constexpr uint16_t kDriverParagraphs = 1141;
inline constexpr uint16_t kMzHeaderBytes = 512;

// The few instructions the image holds.
inline constexpr uint8_t kTrapOpcode = 0xCD;  // INT imm8
inline constexpr uint8_t kTrapVector = 0xF1;
inline constexpr uint8_t kRetfOpcode = 0xCB;
inline constexpr uint8_t kRetfNOpcode = 0xCA;  // RETF imm16
inline constexpr uint8_t kNearJumpOpcode = 0xE9;

// A routine's thunk: INT F1h, then RETF (no arguments) or RETF n.
constexpr uint16_t thunk_length(uint8_t arg_bytes) { return arg_bytes ? 5 : 3; }

inline constexpr std::string_view kBanner =
    "CPT-9000 full-page display driver for 720 x 728 one-bit displays, version 1.0";
static_assert(kBanner.size() == 77);

// A routine of the image: the load routine, or the routine of an EntryTable slot.
struct Routine {
    bool load = false;
    int slot = 0;  // the first slot naming the routine, when !load
};

// Code offset of a routine's thunk in the image as built.
uint16_t routine_offset(Routine r);
// The routine whose thunk starts at that code offset, if any.
std::optional<Routine> routine_at(uint16_t code_offset);

std::vector<uint8_t> build_driver_image();

}  // namespace cpt::frame
