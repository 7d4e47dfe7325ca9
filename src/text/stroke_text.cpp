#include "cptdrv/text/stroke_text.h"

#include <cstdlib>
#include <optional>

#include "cptdrv/geometry/clipped_line.h"
#include "cptdrv/geometry/map_point.h"
#include "cptdrv/geometry/state_entries.h"
#include "cptdrv/text/bitmap_font.h"
#include "cptdrv/text/bitmap_text.h"
#include "cptdrv/text/host_strings.h"
#include "cptdrv/text/stroke_font.h"
#include "cptdrv/text/stroke_glyphs.h"
#include "cptdrv/text/stroke_walk.h"
#include "cptdrv/text/stroke_word.h"

namespace cpt::text {

namespace {

constexpr int kColumnStep = 10;    // font units down from one character to the next in a column
constexpr int kOverbarHeight = 8;  // font units above the baseline

// Size 1 at zoom 1 is bitmap text, unless the string is one code at or below
// 20h, for which only the stroke font has a shape.
bool for_bitmap_font(const driver::DrawingState& s, const driver::TextBuffer& text, int16_t size) {
    return size == 1 && s.zoom == 1 && !(text[0] == 1 && text[1] <= kFirstGlyph);
}

// The pen while a string is drawn. Each stroke is line_rel from the pen,
// which moves the current position to the stroke's end, where the pen goes;
// the position is set back to the start when the string is done, so it is
// not written for every stroke.
struct Pen {
    int16_t x, y;
    void move(int16_t dx, int16_t dy) {
        x = int16_t(x + dx);
        y = int16_t(y + dy);
    }
};

void stroke(driver::Driver& d, Pen& pen, int16_t dx, int16_t dy) {
    geometry::line_from(d, pen.x, pen.y, dx, dy);
    pen.move(dx, dy);
}

// Below this scale no scaled step wraps: 128 units times it stay under 2^15.
constexpr int kUnwrappedScale = 256;

// What zoom 1 adds to a logical point to map it, when every pen position of
// a character (its box scaled from the pen) lies inside the window: no scaled
// step or pen position then wraps, and line_from would take each stroke whole
// and map both its ends by this add, so the strokes can go to the screen
// directly. Nothing when the character may need clipping.
std::optional<geometry::ScreenPoint> unclipped_offset(const driver::DrawingState& s, Pen pen, const StrokeBox& box,
                                                      int scale) {
    if (s.zoom != 1 || scale >= kUnwrappedScale) return std::nullopt;
    const int32_t x_lo = pen.x + scale * box.x_min, x_hi = pen.x + scale * box.x_max;
    const int32_t y_lo = pen.y + scale * box.y_min, y_hi = pen.y + scale * box.y_max;
    if (x_lo < s.clip_xmin || x_hi > s.clip_xmax || y_lo < s.clip_ymin || y_hi > s.clip_ymax) return std::nullopt;
    return geometry::ScreenPoint{uint16_t(s.origin_x - s.clip_xmin), uint16_t(s.origin_y - s.clip_ymin)};
}

// List id's words and box (kAltGlyphId and up: AltStrokeIndex).
StrokeGlyph stroke_glyph(uint8_t id) {
    const uint8_t k = id & kCodeMask;
    return id & kAltGlyphId ? StrokeGlyph{alt_stroke_list(k), alt_stroke_box(k), id}
                            : StrokeGlyph{stroke_list(k), stroke_box(k), id};
}

// The character of list id (kAltGlyphId and up: AltStrokeIndex) with its
// origin at the pen, drawn from its list; the pen where the list leaves it.
[[gnu::noinline]] Pen draw_listed_char(driver::Driver& d, Pen pen, uint8_t id, int scale) {
    const StrokeGlyph g = stroke_glyph(id);
    if (const std::optional<geometry::ScreenPoint> offset = unclipped_offset(d.state, pen, g.box, scale)) {
        const geometry::ScreenPoint start{uint16_t(pen.x + offset->x), uint16_t(pen.y + offset->y)};
        // Unclipped, so no scaled step wraps and the list ends at its scaled end.
        if (draw_and_keep_glyph(d, g, scale, start)) {
            pen.move(scaled(g.box.end_x, scale), scaled(g.box.end_y, scale));
            return pen;
        }
        const geometry::ScreenPoint end = draw_screen_list(*d.raster, driver::display(d), g.words, scale, start);
        pen.move(int16_t(end.x - start.x), int16_t(end.y - start.y));
        return pen;
    }
    walk_list(g.words, scale, pen,
              [&d](Pen from, int16_t dx, int16_t dy) { geometry::line_from(d, from.x, from.y, dx, dy); });
    return pen;
}

// What the characters of one string share on the way to their kept glyphs:
// whether they may be kept (zoom 1, scale below kUnwrappedScale), the add
// that maps a point when a character is unclipped, the keys' common part,
// the window, and whether all of the window maps onto the display, so that
// a glyph inside it needs no test of its own against the display.
struct KeptPath {
    bool open;
    bool window_on_display;
    geometry::ScreenPoint offset;
    uint32_t key_base;
    int16_t clip_xmin, clip_xmax, clip_ymin, clip_ymax;
};

KeptPath kept_path(const driver::Driver& d, int scale) {
    const driver::DrawingState& s = d.state;
    const bool on_display = s.origin_x >= 0 && s.origin_x + (s.clip_xmax - s.clip_xmin) <= raster::kMaxX &&
                            s.origin_y >= 0 && s.origin_y + (s.clip_ymax - s.clip_ymin) <= raster::kMaxY;
    return {s.zoom == 1 && scale < kUnwrappedScale,
            on_display,
            {uint16_t(s.origin_x - s.clip_xmin), uint16_t(s.origin_y - s.clip_ymin)},
            glyph_key_base(d.raster->mode, scale),
            s.clip_xmin,
            s.clip_xmax,
            s.clip_ymin,
            s.clip_ymax};
}

// Whether a kept glyph from the pen lies inside the window, as unclipped_offset asks of its list.
bool inside_window(const KeptPath& kept, Pen pen, const driver::KeptGlyph& g) {
    return pen.x + g.x_min >= kept.clip_xmin && pen.x + g.x_max <= kept.clip_xmax &&
           pen.y + g.y_min >= kept.clip_ymin && pen.y + g.y_max <= kept.clip_ymax;
}

// Starts the writes of the kept glyph of character c from the pen, if there
// is one, on their way into the data cache while the character before it is
// drawn: a string's glyphs lie anywhere in the pool, where the processor's
// own prefetching does not follow.
void prefetch_kept(const driver::Driver& d, const KeptPath& kept, uint8_t c, Pen pen) {
    constexpr size_t kCacheLine = 64;
    const driver::KeptGlyph* g =
        d.glyph_cache.find(glyph_key(kept.key_base, c & kCodeMask, uint16_t(pen.x + kept.offset.x)));
    if (g == nullptr) return;
    const char* const bytes = reinterpret_cast<const char*>(g->writes);
    for (size_t at = 0; at < g->count * sizeof(raster::ByteWrite); at += kCacheLine) __builtin_prefetch(bytes + at);
}

// One character with its origin at the pen: its kept glyph when it has one
// that needs no clipping, else from its list (AltStrokeIndex's when alt).
// next is the character after it, step the move from one character's end
// to the next one's origin. The pen where the character's last word leaves it.
Pen draw_stroke_char(driver::Driver& d, Pen pen, uint8_t c, bool alt, int scale, const KeptPath& kept, uint8_t next,
                     Pen step) {
    if (c & kOverbarBit) {
        Pen bar{pen.x, int16_t(pen.y - scaled(kOverbarHeight, scale))};
        stroke(d, bar, scaled(kStrokeAdvance, scale), 0);
    }
    const uint8_t k = c & kCodeMask;
    const uint8_t id = alt && k < kAltSymbolLimit ? uint8_t(kAltGlyphId | k) : k;
    if (kept.open) {
        const geometry::ScreenPoint start{uint16_t(pen.x + kept.offset.x), uint16_t(pen.y + kept.offset.y)};
        const driver::KeptGlyph* g = d.glyph_cache.find(glyph_key(kept.key_base, id, start.x));
        if (g != nullptr && inside_window(kept, pen, *g) && (kept.window_on_display || kept_on_display(*g, start))) {
            // The end from the font, not from the kept glyph: so the next
            // character's place does not wait for this one's lookup.
            const StrokeBox box = stroke_glyph(id).box;
            pen.move(scaled(box.end_x, scale), scaled(box.end_y, scale));
            prefetch_kept(d, kept, next, {int16_t(pen.x + step.x), int16_t(pen.y + step.y)});
            draw_kept(d, *g, start);
            return pen;
        }
    }
    return draw_listed_char(d, pen, id, scale);
}

// Entries 39 and 40 after the marker test: the position set to (x, y) or
// moved by it, as the bitmap entries do, then the string in one of the fonts.
void sized_text(driver::Driver& d, const driver::TextBuffer& text, int16_t size, bool relative, int16_t x, int16_t y) {
    if (relative) geometry::move_rel(d, x, y);
    else geometry::move_to(d, x, y);
    if (for_bitmap_font(d.state, text, size)) {
        draw_bitmap_string(d, text);
        d.alt_symbol_flag = 0;
        return;
    }
    draw_stroke_string(d, text, size);
}

// text_pstr_sized on a string already in driver memory.
void pstr_sized(driver::Driver& d, const driver::TextBuffer& text, uint8_t byte_after_length, int16_t x, int16_t y,
                int16_t size) {
    if (text[0] == 0 && byte_after_length == kAltSymbolMarker) {
        d.alt_symbol_flag = 1;
        return;
    }
    sized_text(d, text, size, false, x, y);
}

}  // namespace

void draw_stroke_string(driver::Driver& d, const driver::TextBuffer& text, int16_t size) {
    driver::DrawingState& s = d.state;
    const int16_t x0 = s.cur_x, y0 = s.cur_y;
    const uint8_t n = text[0];
    if (n != 0 && size != 0) {
        const int scale = std::abs(int(size));
        const int16_t step_x = int16_t(size > 0 ? 0 : scaled(-kStrokeAdvance, scale));
        const int16_t step_y = int16_t(size > 0 ? 0 : scaled(kColumnStep, scale));
        const KeptPath kept = kept_path(d, scale);
        // The flag chooses the first character's list only; nothing a
        // character draws can set it again.
        const bool alt = d.alt_symbol_flag != 0;
        d.alt_symbol_flag = 0;
        const Pen step{step_x, step_y};
        Pen pen = draw_stroke_char(d, {x0, y0}, text[1], alt, scale, kept, n > 1 ? text[2] : 0, step);
        for (uint16_t i = 2; i <= n; ++i) {
            pen.move(step_x, step_y);
            pen = draw_stroke_char(d, pen, text[i], false, scale, kept, i < n ? text[i + 1] : 0, step);
        }
    }
    s.cur_x = x0;
    s.cur_y = y0;
    d.alt_symbol_flag = 0;
}

void text_pstr_sized(driver::Driver& d, platform::FarPtr text, int16_t x, int16_t y, int16_t size) {
    const platform::Memory& m = d.platform.memory();
    const driver::TextBuffer buffer = read_pstring(m, text);
    pstr_sized(d, buffer, buffer[0] == 0 ? m.read8(text + 1) : buffer[1], x, y, size);
}

void text_pstr_sized_rel(driver::Driver& d, platform::FarPtr text, int16_t dx, int16_t dy, int16_t size) {
    sized_text(d, read_pstring(d.platform.memory(), text), size, true, dx, dy);
}

void text_cstr_sized(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t x, int16_t y, int16_t size) {
    geometry::move_to(d, x, y);
    copy_to_text_buffer(d.platform.memory(), d.text_buffer, max_len, text);
    pstr_sized(d, d.text_buffer, d.text_buffer[1], d.state.cur_x, d.state.cur_y, size);
}

void text_cstr_sized_rel(driver::Driver& d, int16_t max_len, platform::FarPtr text, int16_t dx, int16_t dy,
                         int16_t size) {
    geometry::move_rel(d, dx, dy);
    copy_to_text_buffer(d.platform.memory(), d.text_buffer, max_len, text);
    pstr_sized(d, d.text_buffer, d.text_buffer[1], d.state.cur_x, d.state.cur_y, size);
}

}  // namespace cpt::text
