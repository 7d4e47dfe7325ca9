// The glyph writer: runs of 8 x 8 character cells combined into the display,
// a cell's rows as one word where the whole run lies on the display, cell by
// cell where it does not (tests/raster/glyph_rows_test.cpp holds both to a
// pixel-by-pixel model).
#pragma once

#include <algorithm>
#include <cstdint>

#include "cptdrv/raster/combine.h"
#include "cptdrv/raster/display_memory.h"
#include "cptdrv/raster/raster_ops.h"

namespace cpt::raster {

// 8 pixels of one row starting at bit `shift` of the byte at offset: the whole
// byte when shift is 0, else its two parts into that byte and the next.
template <typename Combine>
inline void combine_row(DisplayMemory display, uint16_t offset, uint8_t shift, uint8_t row) {
    if (shift == 0) {
        Combine::apply(display[offset], row);
        return;
    }
    Combine::apply(display[offset], uint8_t(row >> shift));
    Combine::apply(display[uint16_t(offset + 1)], uint8_t(row << (8 - shift)));
}

inline constexpr uint16_t kCellWidth = 8;
inline constexpr uint16_t kOverbarRise = 9;  // rows from the cell's bottom row up to its bar

// Any run, cell by cell: a cell whose column lies off the display is left out,
// wherever in the run it falls.
template <typename Combine, bool Aligned>
inline void combine_glyphs_cellwise(DisplayMemory display, const GlyphRows* font, const uint8_t* codes, uint16_t count,
                                    uint16_t sx, uint16_t sy) {
    const uint8_t shift = uint8_t(sx & 7);
    const bool bar_fits = sy >= kOverbarRise;
    for (uint16_t i = 0; i < count; ++i, sx = uint16_t(sx + kCellWidth)) {
        const uint8_t c = codes[i], k = c & kGlyphCodeMask;
        if (k < kFirstGlyphCode || sx > kMaxX + 1 - kCellWidth) continue;
        const GlyphRows& rows = font[k - kFirstGlyphCode];
        const uint16_t bottom = screen_address(sx, sy).offset;
        uint16_t offset = bottom;
        for (uint16_t r = 0; r < kGlyphRows; ++r, offset = uint16_t(offset - kRowBytes)) {
            if constexpr (Aligned) Combine::apply(display[offset], rows[r]);
            else combine_row<Combine>(display, offset, shift, rows[r]);
        }
        if ((c & kOverbarBit) && bar_fits)
            combine_row<Combine>(display, uint16_t(bottom - kOverbarRise * kRowBytes), shift, kAllPixels);
    }
}

// A glyph's eight rows as one word, row r in byte r.
constexpr uint64_t glyph_word(const GlyphRows& rows) {
    uint64_t w = 0;
    for (uint16_t r = 0; r < kGlyphRows; ++r) w |= uint64_t(rows[r]) << (8 * r);
    return w;
}

// Byte r of w combined into the byte r rows above p, for the eight rows.
template <typename Combine>
[[gnu::always_inline]] inline void combine_column(uint8_t* p, uint64_t w) {
    for (uint16_t r = 0; r < kGlyphRows; ++r) Combine::apply(p[-int(r) * kRowBytes], uint8_t(w >> (8 * r)));
}

// The first n cells of a run, all on the display, a cell's eight rows at a
// time as one word: off a byte boundary every row of a cell is split the same
// way, so one pair of word shifts splits all eight, and a display byte is
// combined once a row with the right part of one glyph and the left part of
// the next. Neighbouring cells never share a pixel, so in either mode that is
// the same as combining each cell's rows in turn.
template <typename Combine, bool Aligned>
inline void combine_glyph_rows(DisplayMemory display, const GlyphRows* font, const uint8_t* codes, uint16_t n,
                               uint16_t sx, uint16_t sy) {
    const uint16_t bottom = screen_address(sx, sy).offset;
    uint8_t* const p = &display[bottom];  // n + 1 bytes of rows sy - 7 .. sy, all on the display
    const unsigned shift = sx & 7;
    // The bits of each byte a right shift by `shift` keeps in it; the rest
    // belongs to the next byte.
    const uint64_t kept = 0x0101010101010101ull * (0xFFu >> shift);
    uint64_t spill = 0;
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t k = codes[i] & kGlyphCodeMask;
        const uint64_t g = k >= kFirstGlyphCode ? glyph_word(font[k - kFirstGlyphCode]) : 0;
        if constexpr (Aligned) {
            combine_column<Combine>(p + i, g);
        } else {
            combine_column<Combine>(p + i, ((g >> shift) & kept) | spill);
            spill = (g << (8 - shift)) & ~kept;
        }
    }
    if constexpr (!Aligned) combine_column<Combine>(p + n, spill);

    if (sy < kOverbarRise) return;
    uint8_t* const bar = p - kOverbarRise * kRowBytes;
    uint8_t bar_spill = 0;
    for (uint16_t i = 0; i < n; ++i) {
        const bool barred = (codes[i] & kGlyphCodeMask) >= kFirstGlyphCode && (codes[i] & kOverbarBit);
        const uint8_t b = barred ? kAllPixels : 0;
        if constexpr (Aligned) {
            Combine::apply(bar[i], b);
        } else {
            Combine::apply(bar[i], uint8_t((b >> shift) | bar_spill));
            bar_spill = uint8_t(b << (8 - shift));
        }
    }
    if constexpr (!Aligned) Combine::apply(bar[n], bar_spill);
}

template <typename Combine, bool Aligned>
inline void combine_glyphs(DisplayMemory display, const GlyphRows* font, const uint8_t* codes, uint16_t count,
                           uint16_t sx, uint16_t sy) {
    // A run that starts on the display and does not wrap past column 65535
    // lands as its first cells up to the right edge.
    if (sx <= kMaxX + 1 - kCellWidth && uint32_t(sx) + uint32_t(count) * kCellWidth <= 0x10000u) {
        const uint16_t fit = uint16_t((kMaxX + 1 - kCellWidth - sx) / kCellWidth + 1);
        combine_glyph_rows<Combine, Aligned>(display, font, codes, std::min(count, fit), sx, sy);
        return;
    }
    combine_glyphs_cellwise<Combine, Aligned>(display, font, codes, count, sx, sy);
}

// RasterOps::draw_glyphs, whose contract raster_ops.h states.
template <typename Combine>
void draw_glyphs(DisplayMemory display, const GlyphRows* font, const uint8_t* codes, uint16_t count, uint16_t sx,
                 uint16_t sy) {
    if (sy > kMaxY || sy < kGlyphRows - 1) return;
    if ((sx & 7) == 0) combine_glyphs<Combine, true>(display, font, codes, count, sx, sy);
    else combine_glyphs<Combine, false>(display, font, codes, count, sx, sy);
}

}  // namespace cpt::raster
