// Where the BIOS keeps its state in the data area at segment 0040h, at the
// offsets every PC program that looks there expects.
#pragma once

#include <cstdint>

#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::dos::bda {

inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t kEquipment = 0x10;      // word: what int 11h reports
inline constexpr uint16_t kMemoryKb = 0x13;       // word: conventional memory in KiB, what int 12h reports
inline constexpr uint16_t kShiftFlags = 0x17;     // byte: the shift keys held (and toggles on)
inline constexpr uint16_t kShiftFlags2 = 0x18;    // byte: which side's Ctrl/Alt, and keys held down
inline constexpr uint16_t kBufferHead = 0x1A;     // word: offset of the next key to read
inline constexpr uint16_t kBufferTail = 0x1C;     // word: offset where the next key goes
inline constexpr uint16_t kBufferDefault = 0x1E;  // 16 words, 0x1E..0x3D
inline constexpr uint16_t kBufferDefaultEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;        // byte: the current video mode
inline constexpr uint16_t kVideoColumns = 0x4A;     // word: character columns
inline constexpr uint16_t kVideoPageBytes = 0x4C;   // word: the size of a page of the screen
inline constexpr uint16_t kVideoPageStart = 0x4E;   // word: offset of the active page
inline constexpr uint16_t kCursorPositions = 0x50;  // 8 words, one a page: row high, column low
inline constexpr uint16_t kCursorShape = 0x60;      // word: start scan line high, end low
inline constexpr uint16_t kVideoPage = 0x62;        // byte: the active page
inline constexpr uint16_t kCrtcPort = 0x63;         // word: the adapter's CRT controller port
inline constexpr uint16_t kTickCount = 0x6C;        // dword: ticks since midnight
inline constexpr uint16_t kMidnightFlag = 0x70;     // byte: set when the count passed midnight
inline constexpr uint16_t kBreakFlag = 0x71;        // byte: bit 7 set once Ctrl-Break was pressed
inline constexpr uint16_t kHardDisks = 0x75;        // byte: fixed disks
inline constexpr uint16_t kBufferStart = 0x80;      // word: the buffer's first offset
inline constexpr uint16_t kBufferEnd = 0x82;        // word: one past its last
inline constexpr uint16_t kVideoRows = 0x84;        // byte: character rows less one
inline constexpr uint16_t kCharHeight = 0x85;       // word: scan lines a character

// Shift-flag bits of 0040:0017.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;

inline constexpr platform::FarPtr at(uint16_t offset) { return {offset, kSegment}; }

// The fields a BIOS sets at power-on for this PC: an 8086 with no diskette,
// no coprocessor and no serial or parallel port, one fixed disk, the
// monochrome adapter in 80 x 25 text (equipment bits 4-5 = 11b), and
// memory_top paragraphs of conventional memory.
void store_machine_fields(platform::Memory& m, uint16_t memory_top);
// The video fields, as the video BIOS keeps them after each of its calls.
void store_video_fields(platform::Memory& m, const platform::SimulatedPc& pc);
// Before a call: the cursors and their shape as the program may have set them there.
void load_cursor_fields(const platform::Memory& m, platform::SimulatedPc& pc);

}  // namespace cpt::dos::bda
