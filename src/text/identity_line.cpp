#include "cptdrv/text/identity_line.h"

#include "cptdrv/text/bitmap_font.h"
#include "cptdrv/text/bitmap_text.h"

namespace cpt::text {

namespace {

constexpr uint16_t kIdentityBaseline = 28;
constexpr uint16_t kCellWidth = 8;

// The column after the string's last byte; CR, LF and other control codes
// take their cell and draw nothing.
uint16_t draw_screen_string(driver::Driver& d, std::string_view s, uint16_t column) {
    for (const char ch : s) {
        const uint8_t k = uint8_t(ch) & kCodeMask;
        if (k == 0) break;
        draw_glyph(d, k, column, kIdentityBaseline);
        column = uint16_t(column + kCellWidth);
    }
    return column;
}

}  // namespace

void show_identity(driver::Driver& d) { draw_screen_string(d, kVersionString, draw_screen_string(d, kDriverName, 0)); }

}  // namespace cpt::text
