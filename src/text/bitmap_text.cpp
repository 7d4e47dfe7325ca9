#include "cptdrv/text/bitmap_text.h"

#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/text/bitmap_font.h"
#include "cptdrv/text/host_strings.h"

namespace cpt::text {

namespace {

constexpr int16_t kCell = 8;     // a character's advance, logical and screen
constexpr int16_t kCellTop = 7;  // rows from the baseline up to the cell's top row

void copy_and_draw(driver::Driver& d, int16_t max_len, platform::FarPtr text) {
    if (d.state.zoom != 1) return;
    copy_to_text_buffer(d.platform.memory(), d.text_buffer, max_len, text);
    draw_bitmap_string(d, d.text_buffer);
}

}  // namespace

void draw_glyph(driver::Driver& d, uint8_t c, uint16_t sx, uint16_t sy) {
    d.raster->draw_glyphs(driver::display(d), kBitmapFont.data(), &c, 1, sx, sy);
}

void draw_bitmap_string(driver::Driver& d, const driver::TextBuffer& text) {
    const driver::DrawingState& s = d.state;
    const uint8_t len = text[0];
    if (s.zoom != 1 || len == 0) return;
    const int16_t x = s.cur_x, y = s.cur_y;
    // Logical sums wrap in 16 bits; the comparisons are signed.
    if (int16_t(x + kCell * len) < s.clip_xmin || x > s.clip_xmax || y > s.clip_ymax ||
        int16_t(y - kCellTop) < s.clip_ymin)
        return;
    const uint16_t sx = uint16_t(x - s.clip_xmin + s.origin_x);
    const uint16_t sy = uint16_t(y - s.clip_ymin + s.origin_y);
    // The characters drawn go to the glyph writer a run of neighbours at a
    // time: one run, unless the logical x wraps past 32767 back into the window.
    uint16_t first = 0, count = 0;
    auto flush = [&] {
        if (count != 0)
            d.raster->draw_glyphs(driver::display(d), kBitmapFont.data(), &text[1u + first], count,
                                  uint16_t(sx + kCell * first), sy);
        count = 0;
    };
    for (uint16_t i = 0; i < len; ++i) {
        const int16_t xi = int16_t(x + kCell * i);
        if (xi < s.clip_xmin) {
            flush();
            continue;
        }
        if (int16_t(xi + kCell) > s.clip_xmax) break;
        if (count++ == 0) first = i;
    }
    flush();
}

void text_cstr(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t x, int16_t y) {
    geometry::move_to(d, x, y);
    copy_and_draw(d, max_len, text);
}

void text_cstr_rel(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t dx, int16_t dy) {
    geometry::move_rel(d, dx, dy);
    copy_and_draw(d, max_len, text);
}

void text_pstr(driver::Driver& d, platform::FarPtr text, int16_t x, int16_t y) {
    geometry::move_to(d, x, y);
    draw_bitmap_string(d, read_pstring(d.platform.memory(), text));
}

void text_pstr_rel(driver::Driver& d, platform::FarPtr text, int16_t dx, int16_t dy) {
    geometry::move_rel(d, dx, dy);
    draw_bitmap_string(d, read_pstring(d.platform.memory(), text));
}

}  // namespace cpt::text
