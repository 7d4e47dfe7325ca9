// A console font of the Linux console (PSF 1 or 2, gzip-packed or plain), as
// Debian's console-setup-linux ships in /usr/share/consolefonts, read at run
// time and indexed by the PC's character set (code page 437) through the
// font's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace cpt::window {

// An 8 x 14 font that covers code page 437, box drawing included.
inline constexpr const char* kDefaultConsoleFont = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";
// At most 8 pixels across: one byte a glyph row, bit 7 the leftmost pixel.
inline constexpr int kMaxGlyphWidth = 8;
inline constexpr int kMaxGlyphHeight = 32;

class ConsoleFont {
public:
    // Throws tools::InputError naming the file and what is wrong with it.
    static ConsoleFont load(const std::filesystem::path& file);
    // bytes: the file's contents, unpacked; file names it in errors.
    static ConsoleFont parse(std::span<const uint8_t> bytes, const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The rows of the glyph that shows PC character c; blank when the font has none.
    std::span<const uint8_t> glyph(uint8_t c) const {
        return {glyphs_.data() + size_t(glyph_of_[c]) * size_t(height_), size_t(height_)};
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> glyphs_;           // height_ rows a glyph, a blank glyph last
    std::array<uint32_t, 256> glyph_of_{};  // PC character -> glyph index
};

}  // namespace cpt::window
