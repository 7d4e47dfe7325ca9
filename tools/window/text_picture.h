// The character screen as the display's pixels: 80 cells of 9 pixels across
// (a ninth column that continues the line-drawing characters C0h to DFh, as
// the monochrome adapter does) and 25 rows of the font's height, each glyph
// row shown as often as fits the 728 rows, the screen centred down the display.
#pragma once

#include <cstdint>
#include <span>

#include "console_font.h"
#include "cptdrv/platform/text_screen.h"

namespace cpt::window {

inline constexpr int kCellWidth = 9;

// Fills picture, 728 rows of 90 bytes laid out as DisplayMemory, with the
// screen's cells and the underline cursor at `cursor` (none when it is off the
// screen). Attributes as the monochrome adapter shows them: 00h-like ones
// (foreground and background 0) blank, 70h-like ones dark on lit, the rest lit
// on dark, foreground 1 underlined.
void draw_text_screen(const platform::TextScreen& screen, platform::VideoCursor cursor, const ConsoleFont& font,
                      std::span<uint8_t> picture);

}  // namespace cpt::window
