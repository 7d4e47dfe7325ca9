// What cptcom knows of the player (player.asm): the opcodes of the call
// stream it carries out, and the layout fields at the start of its image.
// Keep in step with player.asm.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace cpt::cptcom {

enum class Op : uint8_t { End = 0, Load = 1, Call = 2, Text = 3, Dec16 = 4, Dec8 = 5, Hex16 = 6 };
enum class ArgTag : uint8_t { Word = 0, Out = 1, Data = 2 };

// The result bytes the player keeps for the values of a call's line
// (laid out as result_line.h says; a load's DriverRequest from byte 4).
inline constexpr uint8_t kPlayerResultBytes = 20;

inline constexpr size_t kMaxTextOp = 255;  // bytes of one Op::Text
inline constexpr size_t kMaxCallItems = 255;

// The program runs in one 64 KiB segment, its image at the .COM entry offset.
inline constexpr uint32_t kImageOrigin = 0x100;
inline constexpr uint32_t kSegmentBytes = 0x10000;

// The layout fields, from byte kLayoutAt of the image.
struct PlayerLayout {
    uint16_t stream_start = 0;  // where the stream (.COM) or its read buffer (.EXE) starts
    uint16_t read_bytes = 0;    // the read buffer's size
    uint16_t blob_limit = 0;    // call data stays below this offset
};
inline constexpr size_t kLayoutAt = 2;
inline constexpr size_t kStreamOffsetField = kLayoutAt;   // dword, patched: file offset (.EXE)
inline constexpr size_t kStreamEndField = kLayoutAt + 4;  // word, patched: end in memory (.COM)
inline constexpr size_t kStreamStartField = kLayoutAt + 6;
inline constexpr size_t kReadBytesField = kLayoutAt + 8;
inline constexpr size_t kBlobLimitField = kLayoutAt + 10;
inline constexpr size_t kVersionField = kLayoutAt + 12;
inline constexpr std::string_view kLayoutVersion = "CPTPLAY1";

// The player's image, built into cptcom.
std::span<const uint8_t> player_image();

}  // namespace cpt::cptcom
