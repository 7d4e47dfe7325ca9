#include "platform/text_screen.h"

#include <algorithm>

namespace cpt::platform {

namespace {

constexpr uint8_t kBell = 0x07, kBackspace = 0x08, kLineFeed = 0x0A, kCarriageReturn = 0x0D;

}  // namespace

void TextScreen::line_feed(VideoCursor& cursor) {
    if (cursor.row + 1 < kTextRows) {
        ++cursor.row;
        return;
    }
    std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kTextColumns, cells_.end(), TextCell{});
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
    cells_[size_t(cursor.row * kTextColumns + cursor.column)].character = c;
    if (++cursor.column < kTextColumns) return;
    cursor.column = 0;
    line_feed(cursor);
}

}  // namespace cpt::platform
