// The monochrome adapter's character screen, shown while the display is in
// text: 80 columns by 25 rows of cells, a character and its attribute each,
// written by the video BIOS's teletype output, which DOS's console output goes
// through. It is a model of its own beside DisplayMemory, which holds only what
// the driver and the program put there (close_display leaves it blank).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace cpt::platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr uint8_t kNormalAttribute = 0x07;
inline constexpr uint8_t kBlankCharacter = 0x20;

struct VideoCursor {
    uint8_t row = 0;
    uint8_t column = 0;
};

struct TextCell {
    uint8_t character = kBlankCharacter;
    uint8_t attribute = kNormalAttribute;
    bool operator==(const TextCell&) const = default;
};

class TextScreen {
public:
    using Cells = std::array<TextCell, kTextColumns * kTextRows>;

    // Every cell blank with the normal attribute, as a mode set leaves it.
    void clear() { cells_.fill({}); }
    // One character of teletype output at the cursor, which it moves: BEL is
    // not shown, BS steps back within the row, CR returns to column 0, LF goes
    // down a row; a character written keeps the cell's attribute. Past the
    // last column the cursor wraps, and past the last row the screen scrolls up.
    void teletype(uint8_t c, VideoCursor& cursor);
    // count copies of c from the cursor on, which stays (int 10h 09h; 0Ah
    // keeps each cell's attribute: attribute absent). Stops at the screen's end.
    void write(VideoCursor cursor, uint8_t c, std::optional<uint8_t> attribute, uint16_t count);
    // Moves the rows of the window from (top, left) to (bottom, right) by
    // lines up (or down), blanking those it leaves with attribute; lines 0, or
    // more than the window has, blanks all of it (int 10h 06h and 07h).
    void scroll(VideoCursor top_left, VideoCursor bottom_right, uint8_t lines, uint8_t attribute, bool up);

    const Cells& cells() const { return cells_; }
    const TextCell& cell(int row, int column) const { return cells_[std::size_t(row * kTextColumns + column)]; }
    TextCell& cell(int row, int column) { return cells_[std::size_t(row * kTextColumns + column)]; }

private:
    void line_feed(VideoCursor& cursor);

    Cells cells_{};
};

}  // namespace cpt::platform
