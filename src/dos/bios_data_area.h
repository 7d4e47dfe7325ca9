// Where the BIOS keeps its state in the data area at segment 0040h, at the
// offsets every PC program that looks there expects.
#pragma once

#include <cstdint>

#include "cptdrv/platform/far_ptr.h"

namespace cpt::dos::bda {

inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t kShiftFlags = 0x17;     // byte: the shift keys held (and toggles on)
inline constexpr uint16_t kShiftFlags2 = 0x18;    // byte: which side's Ctrl/Alt, and keys held down
inline constexpr uint16_t kBufferHead = 0x1A;     // word: offset of the next key to read
inline constexpr uint16_t kBufferTail = 0x1C;     // word: offset where the next key goes
inline constexpr uint16_t kBufferDefault = 0x1E;  // 16 words, 0x1E..0x3D
inline constexpr uint16_t kBufferDefaultEnd = 0x3E;
inline constexpr uint16_t kTickCount = 0x6C;     // dword: ticks since midnight
inline constexpr uint16_t kMidnightFlag = 0x70;  // byte: set when the count passed midnight
inline constexpr uint16_t kBreakFlag = 0x71;     // byte: bit 7 set once Ctrl-Break was pressed
inline constexpr uint16_t kBufferStart = 0x80;   // word: the buffer's first offset
inline constexpr uint16_t kBufferEnd = 0x82;     // word: one past its last

// Shift-flag bits of 0040:0017.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;

inline constexpr platform::FarPtr at(uint16_t offset) { return {offset, kSegment}; }

}  // namespace cpt::dos::bda
