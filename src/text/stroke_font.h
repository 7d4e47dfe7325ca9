// The StrokeFont: a stroke list for every code 00h to 7Fh (StrokeIndex) and for
// the alternate symbols 00h to 1Fh (AltStrokeIndex), in the words of stroke_word.h.
//
// Font units: the pen starts at the character's origin, the left end of its
// baseline; x grows to the right and y downwards, so capitals reach up to
// y -7. The characters 21h to 7Fh draw within x 0..4 (the underscore to x 8,
// 7Fh to x 6) and y -7..0, the descenders of g j p q y down to y 2, and end
// with the pen at (8, 0), the advance to the next character. The symbols
// 00h to 15h and the alternate ones end where their shapes leave the pen.
#pragma once

#include <array>
#include <cstdint>

namespace cpt::text {

inline constexpr uint16_t kStrokeCodes = 128;      // StrokeIndex entries
inline constexpr uint16_t kAltStrokeCodes = 32;    // AltStrokeIndex entries
inline constexpr uint16_t kStrokeListCount = 145;  // distinct lists of both indexes
inline constexpr uint8_t kAltSymbolLimit = 0x20;   // codes below it may take the alternate list
inline constexpr int kStrokeAdvance = 8;           // font units from one character's origin to the next

// The first word of the list of code k (k < 80h), ended by kStrokeEnd.
const uint16_t* stroke_list(uint8_t k);
// The first word of the alternate list of code k (k < 20h).
const uint16_t* alt_stroke_list(uint8_t k);

// The extent of a list's pen positions in font units: its start (0, 0) and
// the position after every word; and the last of them, where it leaves the pen.
struct StrokeBox {
    int16_t x_min, x_max, y_min, y_max;
    int16_t end_x, end_y;
};
extern const std::array<StrokeBox, kStrokeCodes> kStrokeBoxes;
extern const std::array<StrokeBox, kAltStrokeCodes> kAltStrokeBoxes;
// Inline: kept characters move the pen by their list's end, once a character.
inline StrokeBox stroke_box(uint8_t k) { return kStrokeBoxes[k & (kStrokeCodes - 1)]; }  // of stroke_list(k)
inline StrokeBox alt_stroke_box(uint8_t k) {
    return kAltStrokeBoxes[k & (kAltStrokeCodes - 1)];
}  // of alt_stroke_list(k)

}  // namespace cpt::text
