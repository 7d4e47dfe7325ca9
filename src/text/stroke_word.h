// One word of a stroke list, 16 bits, little-endian in the font:
//
//   bits 0-7   dx   signed 8-bit x step in font units (-128..127)
//   bits 8-14  dy   signed 7-bit y step in font units (-64..63), bit 14 its sign
//   bit 15     pen  1: draw a line to the new position; 0: move without drawing
//
// The word 0000h ends a list; 8000h, a draw of (0, 0), plots the point under the pen.
#pragma once

#include <cstdint>

namespace cpt::text {

inline constexpr uint16_t kStrokeEnd = 0x0000;
inline constexpr uint16_t kPenBit = 0x8000;
inline constexpr uint16_t kStrokeDxMask = 0x00FF;
inline constexpr uint16_t kStrokeDyMask = 0x7F;
inline constexpr int kStrokeDyShift = 8;
inline constexpr int kStrokeDySign = 0x40;

struct StrokeStep {
    int dx;
    int dy;
    bool pen;
};

constexpr uint16_t stroke_word(bool pen, int dx, int dy) {
    return uint16_t((pen ? kPenBit : 0) | ((dy & kStrokeDyMask) << kStrokeDyShift) | (dx & kStrokeDxMask));
}

constexpr StrokeStep decode_stroke(uint16_t word) {
    const int dx = int8_t(word & kStrokeDxMask);
    const int dy7 = (word >> kStrokeDyShift) & kStrokeDyMask;
    return {dx, (dy7 & kStrokeDySign) ? dy7 - 2 * kStrokeDySign : dy7, (word & kPenBit) != 0};
}

}  // namespace cpt::text
