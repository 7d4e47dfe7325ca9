// The stroke lists of both indexes in one pool, the indexes as word offsets
// into it.
//
// Layout of kStrokeLists, each list ended by kEnd, in this order:
//   lists   0..21   StrokeIndex 00h..15h, the symbols
//   list    22      the blank list, M(8,0): StrokeIndex 16h..20h and AltStrokeIndex 1Bh..1Fh
//   lists  23..117  StrokeIndex 21h..7Fh, the characters
//   lists 118..144  AltStrokeIndex 00h..1Ah, the alternate symbols
// Each index entry holds the word offset of its list's first word.
#include "cptdrv/text/stroke_font.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "cptdrv/text/stroke_word.h"

namespace cpt::text {

namespace {

constexpr uint16_t D(int dx, int dy) { return stroke_word(true, dx, dy); }
constexpr uint16_t M(int dx, int dy) { return stroke_word(false, dx, dy); }
constexpr uint16_t kEnd = kStrokeEnd;

constexpr uint16_t kSymbolLists = 22;
constexpr uint16_t kBlankList = 22;
constexpr uint16_t kFirstCharacterList = 23;
constexpr uint8_t kFirstCharacter = 0x21;
constexpr uint16_t kFirstAltList = 118;
constexpr uint8_t kAltSymbols = 0x1B;

constexpr uint16_t kStrokeLists[] = {
    // StrokeIndex 00h to 15h: the symbols
    D(8, 0), D(-8, -3), D(0, 3), kEnd,                      // 00h right triangle on the baseline, upright side left
    D(8, 0), D(0, -3), D(-8, 3), kEnd,                      // 01h right triangle, upright side right
    D(8, -3), D(-8, -3), M(0, 3), D(8, 0), kEnd,            // 02h wedge opening left, with axis
    M(8, 0), D(-8, -3), D(8, -3), M(0, 3), D(-8, 0), kEnd,  // 03h wedge opening right, with axis
    M(8, 0), D(-8, -3), D(8, -3), M(2, 0), D(8, 3), D(-8, 3), M(8, -3), D(-18, 0),
    kEnd,                                                 // 04h wedges of 03h and 02h on one axis
    D(8, -3), D(-8, -3), kEnd,                            // 05h wedge opening left, no axis
    M(8, 0), D(-8, -3), D(8, -3), kEnd,                   // 06h wedge opening right, no axis
    D(6, -6), M(-6, 0), D(6, 6), kEnd,                    // 07h cross
    D(0, -5), D(1, -1), D(2, 0), D(1, 1), D(0, 5), kEnd,  // 08h arch open at the bottom
    M(0, -6), D(6, 0), D(-3, 6), D(-3, -6), kEnd,         // 09h triangle pointing down
    D(0, -6), D(6, 3), D(-6, 3), kEnd,                    // 0Ah triangle pointing right
    M(0, -3), D(6, -3), D(0, 6), D(-6, -3), kEnd,         // 0Bh triangle pointing left
    D(6, 0), M(-3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), M(-3, -3), D(6, 0),
    kEnd,  // 0Ch diamond, bottom line and middle line
    M(0, -6), D(6, 0), M(-3, 6), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), M(-3, -3), D(6, 0),
    kEnd,                                                                       // 0Dh diamond, top line and middle line
    M(3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), kEnd,                      // 0Eh diamond
    M(0, -6), D(6, 0), M(-3, 6), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), kEnd,  // 0Fh diamond with top line
    D(6, 0), M(-3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), kEnd,            // 10h diamond with bottom line
    M(0, -6), D(6, 0), D(0, 6), kEnd,                                           // 11h top and right sides of a square
    D(8, 0), D(0, -6), M(-6, 6), D(0, -6), D(8, 0), kEnd,                       // 12h two crossing edges
    D(6, 0), D(0, -6), D(6, 0), D(0, 6), D(6, 0), kEnd,                         // 13h pulse
    D(10, 0), D(-4, -2), D(0, 4), D(4, -2), kEnd,                               // 14h arrow pointing right
    M(10, 0), D(-10, 0), D(4, -2), D(0, 4), D(-4, -2), kEnd,                    // 15h arrow pointing left
    // StrokeIndex 16h to 20h, AltStrokeIndex 1Bh to 1Fh
    M(8, 0), kEnd,  // blank
    // StrokeIndex 21h to 7Fh: the characters
    M(2, -7), D(0, 4), M(0, 2), D(0, 1), M(6, 0), kEnd,                                          // 21h !
    M(1, -7), D(0, 2), M(2, -2), D(0, 2), M(5, 5), kEnd,                                         // 22h "
    M(1, -7), D(0, 7), M(2, -7), D(0, 7), M(-3, -5), D(4, 0), M(-4, 3), D(4, 0), M(4, 2), kEnd,  // 23h #
    M(4, -6), D(-3, 0), D(-1, 1), D(1, 1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(2, -6), D(0, 7), M(6, 0),
    kEnd,  // 24h $
    D(4, -7), M(-4, 0), D(1, 0), D(0, 1), D(-1, 0), D(0, -1), M(3, 6), D(1, 0), D(0, 1), D(-1, 0), D(0, -1), M(5, 1),
    kEnd,  // 25h %
    M(4, 0), D(-3, -5), D(0, -1), D(1, -1), D(1, 1), D(0, 1), D(-3, 3), D(0, 1), D(1, 1), D(1, 0), D(2, -2), M(4, 2),
    kEnd,                                                                                                   // 26h &
    M(2, -7), D(0, 2), M(6, 5), kEnd,                                                                       // 27h '
    M(3, -7), D(-1, 1), D(-1, 2), D(0, 1), D(1, 2), D(1, 1), M(5, 0), kEnd,                                 // 28h (
    M(1, -7), D(1, 1), D(1, 2), D(0, 1), D(-1, 2), D(-1, 1), M(7, 0), kEnd,                                 // 29h )
    M(2, -6), D(0, 4), M(-2, -3), D(4, 2), M(-4, 0), D(4, -2), M(4, 5), kEnd,                               // 2Ah *
    M(2, -5), D(0, 4), M(-2, -2), D(4, 0), M(4, 3), kEnd,                                                   // 2Bh +
    M(2, -2), D(0, 1), D(-1, 1), M(7, 0), kEnd,                                                             // 2Ch ,
    M(0, -3), D(4, 0), M(4, 3), kEnd,                                                                       // 2Dh -
    M(2, -1), D(0, 1), M(6, 0), kEnd,                                                                       // 2Eh .
    D(4, -7), M(4, 7), kEnd,                                                                                // 2Fh /
    M(1, -7), D(2, 0), D(1, 2), D(0, 3), D(-1, 2), D(-2, 0), D(-1, -2), D(0, -3), D(1, -2), M(7, 7), kEnd,  // 30h 0
    M(1, 0), D(2, 0), M(-1, 0), D(0, -7), D(-1, 1), M(7, 6), kEnd,                                          // 31h 1
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 2), D(-4, 4), D(4, 0), M(4, 0), kEnd,                        // 32h 2
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-1, 0), M(1, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0),
    D(-1, -1), M(8, 1), kEnd,                                                                              // 33h 3
    M(3, 0), D(0, -7), D(-3, 5), D(4, 0), M(4, 2), kEnd,                                                   // 34h 4
    M(4, -7), D(-4, 0), D(0, 3), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0), D(-1, -1), M(8, 1), kEnd,  // 35h 5
    M(3, -7), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-1, -1), D(-3, 0), M(8, 4),
    kEnd,                                        // 36h 6
    M(0, -7), D(4, 0), D(-3, 7), M(7, 0), kEnd,  // 37h 7
    M(1, -4), D(-1, -1), D(0, -1), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-2, 0), D(-1, 1), D(0, 2), D(1, 1),
    D(2, 0), D(1, -1), D(0, -2), D(-1, -1), M(5, 4), kEnd,  // 38h 8
    M(4, -3), D(-3, 0), D(-1, -1), D(0, -2), D(1, -1), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), M(7, 0),
    kEnd,                                                                                      // 39h 9
    M(2, -5), D(0, 1), M(0, 3), D(0, 1), M(6, 0), kEnd,                                        // 3Ah :
    M(2, -5), D(0, 1), M(0, 2), D(0, 1), D(-1, 1), M(7, 0), kEnd,                              // 3Bh ;
    M(4, -6), D(-4, 3), D(4, 3), M(4, 0), kEnd,                                                // 3Ch <
    M(0, -5), D(4, 0), M(-4, 3), D(4, 0), M(4, 2), kEnd,                                       // 3Dh =
    M(0, -6), D(4, 3), D(-4, 3), M(8, 0), kEnd,                                                // 3Eh >
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-2, 2), M(0, 2), D(0, 1), M(6, 0), kEnd,  // 3Fh ?
    M(4, 0), D(-3, 0), D(-1, -1), D(0, -5), D(1, -1), D(2, 0), D(1, 1), D(0, 4), D(-2, 0), D(0, -3), D(2, 0), M(4, 5),
    kEnd,                                                                              // 40h @
    D(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 6), M(0, -3), D(-4, 0), M(8, 3), kEnd,  // 41h A
    D(0, -7), D(3, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 0),
    kEnd,                                                                                         // 42h B
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), M(4, 1), kEnd,  // 43h C
    D(0, -7), D(2, 0), D(2, 2), D(0, 3), D(-2, 2), D(-2, 0), M(8, 0), kEnd,                       // 44h D
    M(4, -7), D(-4, 0), D(0, 7), D(4, 0), M(-4, -4), D(3, 0), M(5, 4), kEnd,                      // 45h E
    M(4, -7), D(-4, 0), D(0, 7), M(0, -4), D(3, 0), M(5, 4), kEnd,                                // 46h F
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-2, 0), M(6, 3),
    kEnd,                                                                                                   // 47h G
    D(0, -7), M(4, 0), D(0, 7), M(-4, -4), D(4, 0), M(4, 4), kEnd,                                          // 48h H
    M(1, -7), D(2, 0), M(-1, 0), D(0, 7), M(-1, 0), D(2, 0), M(5, 0), kEnd,                                 // 49h I
    M(2, -7), D(2, 0), D(0, 6), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -1), M(8, 2), kEnd,                     // 4Ah J
    D(0, -7), M(4, 0), D(-4, 4), M(1, -1), D(3, 4), M(4, 0), kEnd,                                          // 4Bh K
    M(0, -7), D(0, 7), D(4, 0), M(4, 0), kEnd,                                                              // 4Ch L
    D(0, -7), D(2, 3), D(2, -3), D(0, 7), M(4, 0), kEnd,                                                    // 4Dh M
    D(0, -7), D(4, 7), D(0, -7), M(4, 7), kEnd,                                                             // 4Eh N
    M(1, -7), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -5), D(1, -1), M(7, 7), kEnd,  // 4Fh O
    D(0, -7), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 3), kEnd,                                 // 50h P
    M(1, -7), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -5), D(1, -1), M(1, 5), D(2, 2), M(4, 0),
    kEnd,                                                                                      // 51h Q
    D(0, -7), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(2, 0), D(2, 3), M(4, 0), kEnd,  // 52h R
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 1), D(1, 1), D(2, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0), D(-1, -1),
    M(8, 1), kEnd,                                                           // 53h S
    M(0, -7), D(4, 0), M(-2, 0), D(0, 7), M(6, 0), kEnd,                     // 54h T
    M(0, -7), D(0, 6), D(1, 1), D(2, 0), D(1, -1), D(0, -6), M(4, 7), kEnd,  // 55h U
    M(0, -7), D(2, 7), D(2, -7), M(4, 7), kEnd,                              // 56h V
    M(0, -7), D(1, 7), D(1, -4), D(1, 4), D(1, -7), M(4, 7), kEnd,           // 57h W
    M(0, -7), D(4, 7), M(0, -7), D(-4, 7), M(8, 0), kEnd,                    // 58h X
    M(0, -7), D(2, 3), D(2, -3), M(-2, 3), D(0, 4), M(6, 0), kEnd,           // 59h Y
    M(0, -7), D(4, 0), D(-4, 7), D(4, 0), M(4, 0), kEnd,                     // 5Ah Z
    M(3, -7), D(-2, 0), D(0, 7), D(2, 0), M(5, 0), kEnd,                     // 5Bh [
    M(0, -7), D(4, 7), M(4, 0), kEnd,                                        // 5Ch backslash
    M(1, -7), D(2, 0), D(0, 7), D(-2, 0), M(7, 0), kEnd,                     // 5Dh ]
    M(0, -4), D(2, -3), D(2, 3), M(4, 4), kEnd,                              // 5Eh ^
    D(8, 0), kEnd,                                                           // 5Fh _
    M(1, -7), D(2, 2), M(5, 5), kEnd,                                        // 60h `
    M(1, -5), D(2, 0), D(1, 1), D(0, 4), M(0, -1), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -1), D(1, -1), D(3, 0), M(4, 3),
    kEnd,  // 61h a
    M(0, -7), D(0, 7), M(0, -4), D(1, -1), D(2, 0), D(1, 1), D(0, 3), D(-1, 1), D(-2, 0), D(-1, -1), M(8, 1),
    kEnd,                                                                                         // 62h b
    M(4, -4), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 3), D(1, 1), D(2, 0), D(1, -1), M(4, 1), kEnd,  // 63h c
    M(4, -7), D(0, 7), M(0, -4), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 3), D(1, 1), D(2, 0), D(1, -1), M(4, 1),
    kEnd,  // 64h d
    M(0, -3), D(4, 0), D(0, -1), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 3), D(1, 1), D(2, 0), D(1, -1), M(4, 1),
    kEnd,                                                                                 // 65h e
    M(4, -6), D(-1, -1), D(-1, 0), D(-1, 1), D(0, 6), M(-1, -4), D(3, 0), M(5, 4), kEnd,  // 66h f
    M(4, -5), D(0, 6), D(-1, 1), D(-2, 0), D(-1, -1), M(4, -5), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 2), D(1, 1),
    D(2, 0), D(1, -1), M(4, 2), kEnd,                                                                       // 67h g
    M(0, -7), D(0, 7), M(0, -4), D(1, -1), D(2, 0), D(1, 1), D(0, 4), M(4, 0), kEnd,                        // 68h h
    M(2, -5), D(0, 5), M(0, -7), D(0, 1), M(6, 6), kEnd,                                                    // 69h i
    M(3, -5), D(0, 6), D(-1, 1), D(-1, 0), D(-1, -1), M(3, -8), D(0, 1), M(5, 6), kEnd,                     // 6Ah j
    M(0, -7), D(0, 7), M(4, -5), D(-4, 3), M(1, -1), D(3, 3), M(4, 0), kEnd,                                // 6Bh k
    M(1, -7), D(1, 0), D(0, 6), D(1, 1), M(5, 0), kEnd,                                                     // 6Ch l
    D(0, -5), M(0, 1), D(1, -1), D(1, 1), D(0, 4), M(0, -4), D(1, -1), D(1, 1), D(0, 4), M(4, 0), kEnd,     // 6Dh m
    D(0, -5), M(0, 1), D(1, -1), D(2, 0), D(1, 1), D(0, 4), M(4, 0), kEnd,                                  // 6Eh n
    M(1, -5), D(2, 0), D(1, 1), D(0, 3), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -3), D(1, -1), M(7, 5), kEnd,  // 6Fh o
    M(0, -5), D(0, 7), M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 3), D(-1, 1), D(-2, 0), D(-1, -1), M(8, 1),
    kEnd,  // 70h p
    M(4, -5), D(0, 7), M(0, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 3), D(1, 1), D(2, 0), D(1, -1), M(4, 1),
    kEnd,                                                 // 71h q
    D(0, -5), M(0, 2), D(2, -2), D(2, 0), M(4, 5), kEnd,  // 72h r
    M(4, -4), D(-1, -1), D(-2, 0), D(-1, 1), D(1, 1), D(2, 1), D(1, 1), D(-1, 1), D(-2, 0), D(-1, -1), M(8, 1),
    kEnd,                                                                              // 73h s
    M(1, -7), D(0, 6), D(1, 1), D(1, 0), D(1, -1), M(-4, -4), D(3, 0), M(5, 5), kEnd,  // 74h t
    M(0, -5), D(0, 4), D(1, 1), D(2, 0), D(1, -1), M(0, -4), D(0, 5), M(4, 0), kEnd,   // 75h u
    M(0, -5), D(2, 5), D(2, -5), M(4, 5), kEnd,                                        // 76h v
    M(0, -5), D(1, 5), D(1, -3), D(1, 3), D(1, -5), M(4, 5), kEnd,                     // 77h w
    M(0, -5), D(4, 5), M(0, -5), D(-4, 5), M(8, 0), kEnd,                              // 78h x
    M(0, -5), D(2, 5), M(2, -5), D(-2, 5), D(-1, 2), D(-1, 0), M(8, -2), kEnd,         // 79h y
    M(0, -5), D(4, 0), D(-4, 5), D(4, 0), M(4, 0), kEnd,                               // 7Ah z
    M(3, -7), D(-1, 1), D(0, 1), D(-1, 1), D(1, 1), D(0, 2), D(1, 1), M(5, 0), kEnd,   // 7Bh {
    M(2, -7), D(0, 7), M(6, 0), kEnd,                                                  // 7Ch |
    M(1, -7), D(1, 1), D(0, 1), D(1, 1), D(-1, 1), D(0, 2), D(-1, 1), M(7, 0), kEnd,   // 7Dh }
    M(0, -3), D(1, -1), D(1, 1), D(1, 1), D(1, -1), M(4, 3), kEnd,                     // 7Eh ~
    D(6, 0), D(0, -7), D(-6, 0), D(0, 7), D(6, -7), M(-6, 0), D(6, 7), M(2, 0), kEnd,  // 7Fh block
    // AltStrokeIndex 00h to 1Ah: the alternate symbols
    D(12, 0), D(-12, -6), D(0, 6), kEnd,                        // 00h as 00h, 12 wide, 6 high
    D(12, 0), D(0, -6), D(-12, 6), kEnd,                        // 01h as 01h, 12 wide, 6 high
    D(12, -4), D(-12, -4), M(0, 4), D(12, 0), kEnd,             // 02h as 02h, 12 wide, 8 high
    M(12, 0), D(-12, -4), D(12, -4), M(0, 4), D(-12, 0), kEnd,  // 03h as 03h, 12 wide, 8 high
    M(12, 0), D(-12, -4), D(12, -4), M(2, 0), D(12, 4), D(-12, 4), M(12, -4), D(-26, 0),
    kEnd,                                                 // 04h as 04h, axis 26 long
    D(12, -4), D(-12, -4), kEnd,                          // 05h as 05h, 12 wide, 8 high
    M(12, 0), D(-12, -4), D(12, -4), kEnd,                // 06h as 06h, 12 wide, 8 high
    D(8, -8), M(-8, 0), D(8, 8), kEnd,                    // 07h cross, 8 by 8
    D(0, -6), D(2, -2), D(2, 0), D(2, 2), D(0, 6), kEnd,  // 08h arch, 6 wide, 8 high
    M(0, -8), D(8, 0), D(-4, 8), D(-4, -8), kEnd,         // 09h triangle pointing down, 8 wide
    D(0, -8), D(8, 4), D(-8, 4), kEnd,                    // 0Ah triangle pointing right, 8 high
    M(0, -4), D(8, -4), D(0, 8), D(-8, -4), kEnd,         // 0Bh triangle pointing left, 8 high
    D(8, 0), M(-4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), M(-4, -4), D(8, 0), kEnd,  // 0Ch as 0Ch, 8 by 8
    M(0, -8), D(8, 0), M(-4, 8), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), M(-4, -4), D(8, 0),
    kEnd,                                                                       // 0Dh as 0Dh, 8 by 8
    M(4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), kEnd,                      // 0Eh diamond, 8 by 8
    M(0, -8), D(8, 0), M(-4, 8), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), kEnd,  // 0Fh as 0Fh, 8 by 8
    D(8, 0), M(-4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), kEnd,            // 10h as 10h, 8 by 8
    M(0, -8), D(8, 0), D(0, 8), kEnd,                                 // 11h top and right sides of an 8 by 8 square
    D(12, 0), D(0, -8), M(-8, 8), D(0, -8), D(12, 0), kEnd,           // 12h as 12h, 8 high
    D(8, 0), D(0, -8), D(8, 0), D(0, 8), D(8, 0), kEnd,               // 13h pulse, 8 tall
    D(12, 0), D(-6, -2), D(0, 4), D(6, -2), kEnd,                     // 14h arrow pointing right, shaft 12
    M(12, 0), D(-12, 0), D(6, -2), D(0, 4), D(-6, -2), kEnd,          // 15h arrow pointing left
    M(0, -1), D(4, 0), M(0, -1), D(-4, -2), D(4, -2), kEnd,           // 16h less-than-or-equal sign
    M(0, -1), D(4, 0), M(-4, -1), D(4, -2), D(-4, -2), kEnd,          // 17h greater-than-or-equal sign
    M(0, -2), D(6, 0), M(0, -2), D(-6, 0), M(5, -2), D(-4, 6), kEnd,  // 18h not-equal sign
    M(7, -1), D(0, 1), D(-7, 0), D(3, -3), D(-3, -3), D(7, 0), D(0, 1), kEnd,  // 19h summation sign
    M(2, 0), D(0, -6), M(-2, 0), D(7, 0), D(-2, 0), D(0, 6), kEnd,             // 1Ah product sign
};

// Word offsets of the lists in pool order.
constexpr std::array<uint16_t, kStrokeListCount> kListStarts = [] {
    std::array<uint16_t, kStrokeListCount> starts{};
    uint16_t list = 0;
    starts[0] = 0;
    for (std::size_t i = 0; i + 1 < std::size(kStrokeLists); ++i)
        if (kStrokeLists[i] == kEnd) starts[++list] = uint16_t(i + 1);
    return starts;
}();

constexpr bool pool_holds_every_list() {
    uint16_t ends = 0;
    for (uint16_t w : kStrokeLists) ends = uint16_t(ends + (w == kEnd));
    return ends == kStrokeListCount && kStrokeLists[std::size(kStrokeLists) - 1] == kEnd;
}
static_assert(pool_holds_every_list(), "the pool holds 145 lists, the last one ended");

constexpr std::array<uint16_t, kStrokeCodes> kStrokeIndex = [] {
    std::array<uint16_t, kStrokeCodes> index{};
    for (uint16_t k = 0; k < kStrokeCodes; ++k) {
        const uint16_t list = k < kSymbolLists      ? k
                              : k < kFirstCharacter ? kBlankList
                                                    : uint16_t(kFirstCharacterList + k - kFirstCharacter);
        index[k] = kListStarts[list];
    }
    return index;
}();

constexpr std::array<uint16_t, kAltStrokeCodes> kAltStrokeIndex = [] {
    std::array<uint16_t, kAltStrokeCodes> index{};
    for (uint16_t k = 0; k < kAltStrokeCodes; ++k)
        index[k] = kListStarts[k < kAltSymbols ? uint16_t(kFirstAltList + k) : kBlankList];
    return index;
}();

constexpr StrokeBox box_of_list(uint16_t start) {
    StrokeBox box{0, 0, 0, 0, 0, 0};
    int16_t x = 0, y = 0;
    for (uint16_t i = start; kStrokeLists[i] != kEnd; ++i) {
        const StrokeStep step = decode_stroke(kStrokeLists[i]);
        x = int16_t(x + step.dx);
        y = int16_t(y + step.dy);
        box = {std::min(box.x_min, x), std::max(box.x_max, x), std::min(box.y_min, y), std::max(box.y_max, y), x, y};
    }
    return box;
}

template <std::size_t N>
constexpr std::array<StrokeBox, N> boxes_of(const std::array<uint16_t, N>& index) {
    std::array<StrokeBox, N> boxes{};
    for (std::size_t k = 0; k < N; ++k) boxes[k] = box_of_list(index[k]);
    return boxes;
}

}  // namespace

constinit const std::array<StrokeBox, kStrokeCodes> kStrokeBoxes = boxes_of(kStrokeIndex);
constinit const std::array<StrokeBox, kAltStrokeCodes> kAltStrokeBoxes = boxes_of(kAltStrokeIndex);

const uint16_t* stroke_list(uint8_t k) { return &kStrokeLists[kStrokeIndex[k & (kStrokeCodes - 1)]]; }
const uint16_t* alt_stroke_list(uint8_t k) { return &kStrokeLists[kAltStrokeIndex[k & (kAltStrokeCodes - 1)]]; }

}  // namespace cpt::text
