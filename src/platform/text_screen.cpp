#include "cptdrv/platform/text_screen.h"

#include <algorithm>
#include <cstring>

namespace cpt::platform {

namespace {

constexpr uint8_t kBell = 0x07, kBackspace = 0x08, kLineFeed = 0x0A, kCarriageReturn = 0x0D;

}  // namespace

void TextScreen::clear() {
    for (size_t i = 0; i < kTextBytes; i += 2) {
        bytes_[i] = kBlankCharacter;
        bytes_[i + 1] = kNormalAttribute;
    }
}

void TextScreen::line_feed(VideoCursor& cursor) {
    if (cursor.row + 1 < kTextRows) {
        ++cursor.row;
        return;
    }
    constexpr size_t kRowBytes = size_t(kTextColumns) * 2;
    std::memmove(bytes_, bytes_ + kRowBytes, kTextBytes - kRowBytes);
    for (int col = 0; col < kTextColumns; ++col) set_cell(kTextRows - 1, col, TextCell{});
    cursor.row = kTextRows - 1;
}

void TextScreen::teletype(uint8_t c, VideoCursor& cursor) {
    // A cursor the program placed off the screen is brought back onto it first.
    cursor.row = uint8_t(std::min<int>(cursor.row, kTextRows - 1));
    cursor.column = uint8_t(std::min<int>(cursor.column, kTextColumns - 1));
    switch (c) {
    case kBell: return;
    case kBackspace:
        if (cursor.column > 0) --cursor.column;
        return;
    case kCarriageReturn: cursor.column = 0; return;
    case kLineFeed: line_feed(cursor); return;
    default: break;
    }
    bytes_[offset(cursor.row, cursor.column)] = c;
    if (++cursor.column < kTextColumns) return;
    cursor.column = 0;
    line_feed(cursor);
}

void TextScreen::write(VideoCursor at, uint8_t c, std::optional<uint8_t> attribute, uint16_t count) {
    if (at.row >= kTextRows || at.column >= kTextColumns) return;
    const size_t first = offset(at.row, at.column);
    const size_t end = std::min(kTextBytes, first + size_t(count) * 2);
    for (size_t i = first; i < end; i += 2) {
        bytes_[i] = c;
        if (attribute) bytes_[i + 1] = *attribute;
    }
}

void TextScreen::scroll(VideoCursor tl, VideoCursor br, uint8_t lines, uint8_t attribute, bool up) {
    const int top = tl.row, left = tl.column;
    const int bottom = std::min<int>(br.row, kTextRows - 1), right = std::min<int>(br.column, kTextColumns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int shift = lines == 0 || lines > height ? height : lines;
    for (int i = 0; i < height; ++i) {
        // Up: row top+i takes row top+i+shift; down: bottom-i takes bottom-i-shift.
        const int to = up ? top + i : bottom - i;
        const int from = up ? to + shift : to - shift;
        const bool inside = up ? from <= bottom : from >= top;
        for (int col = left; col <= right; ++col)
            set_cell(to, col, inside ? cell(from, col) : TextCell{kBlankCharacter, attribute});
    }
}

}  // namespace cpt::platform
