#include "cptdrv/text/arrow_cursor.h"

#include <array>
#include <cassert>

#include "cptdrv/raster/display_memory.h"
#include "cptdrv/text/cursor_shape.h"

namespace cpt::text {

void draw_arrow(driver::Driver& d, uint8_t rows, uint16_t sx, uint16_t sy) {
    assert(rows >= 1 && rows <= driver::kCursorRows && sx + 7 <= raster::kMaxX && sy + rows - 1 <= raster::kMaxY);
    const raster::DisplayMemory display = driver::display(d);
    driver::CursorSaveUnder& save = d.cursor_save_under;
    const raster::ScreenAddress a = raster::screen_address(sx, sy);
    save.offset = a.offset;
    save.rows = rows;
    if (a.bit == 0) {
        save.width = 1;
        uint16_t p = a.offset;
        for (uint8_t r = 0; r < rows; ++r, p = uint16_t(p + raster::kRowBytes)) {
            const uint8_t b = display[p];
            save.bytes[r] = b;
            display[p] = uint8_t((b & kCursorShape.and_mask[r]) | kCursorShape.or_mask[r]);
        }
        return;
    }
    // The masks moved right by shift pixels within 16, all rows before the
    // display is touched: 1s outside the arrow's 8 pixels in the AND word, 0s
    // in the OR word. Left byte in the high half.
    save.width = 2;
    const unsigned shift = a.bit;
    std::array<uint16_t, driver::kCursorRows> and_words{}, or_words{};
    for (uint8_t r = 0; r < rows; ++r) {
        and_words[r] = uint16_t(~(uint16_t(uint8_t(~kCursorShape.and_mask[r])) << (8 - shift)));
        or_words[r] = uint16_t(kCursorShape.or_mask[r] << (8 - shift));
    }
    uint16_t p = a.offset;
    for (uint8_t r = 0; r < rows; ++r, p = uint16_t(p + raster::kRowBytes)) {
        const uint16_t q = uint16_t(p + 1);
        const uint8_t left = display[p], right = display[q];
        save.bytes[2 * size_t(r)] = left;
        save.bytes[2 * size_t(r) + 1] = right;
        display[p] = uint8_t((left & (and_words[r] >> 8)) | (or_words[r] >> 8));
        display[q] = uint8_t((right & and_words[r]) | or_words[r]);
    }
}

void restore_arrow(driver::Driver& d) {
    const raster::DisplayMemory display = driver::display(d);
    const driver::CursorSaveUnder& save = d.cursor_save_under;
    uint16_t p = save.offset;
    for (uint8_t r = 0, i = 0; r < save.rows; ++r, p = uint16_t(p + raster::kRowBytes))
        for (uint8_t k = 0; k < save.width; ++k) display[uint16_t(p + k)] = save.bytes[i++];
}

}  // namespace cpt::text
