#include "text_picture.h"

#include <algorithm>

#include "cptdrv/raster/display_memory.h"

namespace cpt::window {

namespace {

constexpr uint8_t kColourBits = 0x77, kReverse = 0x70, kForeground = 0x07, kUnderline = 0x01;
constexpr uint8_t kLineDrawingFirst = 0xC0, kLineDrawingLast = 0xDF;

void set_pixel(std::span<uint8_t> picture, int x, int y) {
    picture[size_t(y) * raster::kRowBytes + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
}

void flip_pixel(std::span<uint8_t> picture, int x, int y) {
    picture[size_t(y) * raster::kRowBytes + size_t(x / 8)] ^= uint8_t(0x80 >> (x % 8));
}

// The 9 pixels of one glyph row, bit 8 the leftmost.
uint32_t cell_row(const ConsoleFont& font, uint8_t c, int row) {
    const uint32_t bits = uint32_t(font.glyph(c)[size_t(row)]) << 1;
    const bool continued = c >= kLineDrawingFirst && c <= kLineDrawingLast && font.width() == 8;
    return bits | (continued ? (bits >> 1) & 1 : 0);
}

}  // namespace

void draw_text_screen(const platform::TextScreen& screen, platform::VideoCursor cursor, const ConsoleFont& font,
                      std::span<uint8_t> picture) {
    std::fill(picture.begin(), picture.end(), 0);
    const int repeat = std::max(1, int(raster::kRows) / platform::kTextRows / font.height());
    const int cell_height = font.height() * repeat;
    const int top = (int(raster::kRows) - platform::kTextRows * cell_height) / 2;
    for (int r = 0; r < platform::kTextRows; ++r) {
        for (int col = 0; col < platform::kTextColumns; ++col) {
            const platform::TextCell cell = screen.cell(r, col);
            const uint8_t colours = cell.attribute & kColourBits;
            if (colours == 0) continue;
            const bool reverse = colours == kReverse;
            const bool underline = (cell.attribute & kForeground) == kUnderline;
            for (int gy = 0; gy < font.height(); ++gy) {
                uint32_t bits = cell_row(font, cell.character, gy);
                if (underline && gy == font.height() - 1) bits = 0x1FF;
                if (reverse) bits = ~bits & 0x1FF;
                for (int y = top + (r * font.height() + gy) * repeat, n = 0; n < repeat; ++n, ++y)
                    for (int gx = 0; gx < kCellWidth; ++gx)
                        if (bits & (0x100u >> gx)) set_pixel(picture, col * kCellWidth + gx, y);
            }
        }
    }
    if (cursor.row >= platform::kTextRows || cursor.column >= platform::kTextColumns) return;
    // The monochrome adapter's cursor: the two glyph rows above the last.
    for (int gy = std::max(0, font.height() - 3); gy < font.height() - 1; ++gy)
        for (int y = top + (cursor.row * font.height() + gy) * repeat, n = 0; n < repeat; ++n, ++y)
            for (int gx = 0; gx < kCellWidth; ++gx) flip_pixel(picture, cursor.column * kCellWidth + gx, y);
}

}  // namespace cpt::window
