// The monochrome adapter's character screen, shown while the display is in
// text: 80 columns by 25 rows of cells, a character and its attribute each,
// written by the video BIOS's teletype output, which DOS's console output goes
// through. Its cells are the first 4,000 bytes of the display's memory, a
// character byte and an attribute byte a cell, row by row, which is where a
// program that writes the screen itself puts them; in graphics the same bytes
// are the bitmap's first rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

inline constexpr size_t kTextBytes = size_t(kTextColumns) * kTextRows * 2;

class TextScreen {
public:
    // A screen of its own, blank.
    TextScreen() : bytes_(own_.data()) { clear(); }
    // The screen in memory (at least kTextBytes bytes, left as they are).
    explicit TextScreen(uint8_t* memory) : bytes_(memory) {}
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // Every cell blank with the normal attribute, as a mode set leaves it.
    void clear();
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

    // The cells as they lie in memory, a character and its attribute each.
    std::span<const uint8_t, kTextBytes> bytes() const {
        return std::span<const uint8_t, kTextBytes>(bytes_, kTextBytes);
    }
    TextCell cell(int row, int column) const {
        const uint8_t* at = bytes_ + offset(row, column);
        return {at[0], at[1]};
    }
    void set_cell(int row, int column, TextCell c) {
        uint8_t* at = bytes_ + offset(row, column);
        at[0] = c.character;
        at[1] = c.attribute;
    }

private:
    static size_t offset(int row, int column) { return size_t(row * kTextColumns + column) * 2; }
    void line_feed(VideoCursor& cursor);

    std::array<uint8_t, kTextBytes> own_{};
    uint8_t* bytes_;
};

}  // namespace cpt::platform
