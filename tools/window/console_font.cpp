#include "console_font.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>

#include "tool_main.h"

namespace cpt::window {

namespace {

// Code page 437 in Unicode: what each PC character shows on the screen,
// the control characters included.
constexpr std::array<uint16_t, 256> kCodePage437 = {
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 20h..7Eh: ASCII, filled in below; 7Fh
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 80h
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    // A0h
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    // C0h
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // E0h
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr uint32_t kPsf1HeaderBytes = 4;
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint32_t kPsf2HeaderBytes = 32;
constexpr size_t kMaxFontFileBytes = 1 << 22;

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Decodes one UTF-8 character of a PSF2 table; false at a broken one.
bool next_utf8(std::span<const uint8_t> b, size_t& at, size_t end, uint32_t& cp) {
    const uint8_t lead = b[at];
    const int more = lead < 0x80             ? 0
                     : (lead & 0xE0) == 0xC0 ? 1
                     : (lead & 0xF0) == 0xE0 ? 2
                     : (lead & 0xF8) == 0xF0 ? 3
                                             : -1;
    if (more < 0 || at + size_t(more) >= end) return false;
    cp = more == 0 ? lead : uint32_t(lead & (0x3F >> more));
    for (int i = 1; i <= more; ++i) {
        if ((b[at + size_t(i)] & 0xC0) != 0x80) return false;
        cp = cp << 6 | (b[at + size_t(i)] & 0x3F);
    }
    at += size_t(more) + 1;
    return true;
}

}  // namespace

ConsoleFont ConsoleFont::load(const std::filesystem::path& file) {
    gzFile in = gzopen(file.c_str(), "rb");  // reads plain files as they are
    if (!in) throw tools::InputError(file.string(), "cannot open the console font");
    std::vector<uint8_t> bytes(kMaxFontFileBytes);
    const int got = gzread(in, bytes.data(), unsigned(bytes.size()));
    gzclose(in);
    if (got < 0) throw tools::InputError(file.string(), "cannot read the console font");
    bytes.resize(size_t(got));
    return parse(bytes, file);
}

ConsoleFont ConsoleFont::parse(std::span<const uint8_t> b, const std::filesystem::path& file) {
    auto bad = [&](const std::string& why) { return tools::InputError(file.string(), "not a console font: " + why); };
    ConsoleFont f;
    uint32_t count = 0, bytes_per_glyph = 0, header = 0;
    bool has_table = false, utf8 = false;
    if (b.size() >= kPsf1HeaderBytes && b[0] == kPsf1Magic[0] && b[1] == kPsf1Magic[1]) {
        count = (b[2] & kPsf1Has512) ? 512 : 256;
        has_table = (b[2] & (kPsf1HasTable | kPsf1HasSequences)) != 0;
        f.width_ = 8;
        f.height_ = b[3];
        bytes_per_glyph = b[3];
        header = kPsf1HeaderBytes;
    } else if (b.size() >= kPsf2HeaderBytes && std::equal(kPsf2Magic, kPsf2Magic + 4, b.begin())) {
        header = le32(b, 8);
        has_table = (le32(b, 12) & kPsf2HasTable) != 0;
        count = le32(b, 16);
        bytes_per_glyph = le32(b, 20);
        f.height_ = int(std::min<uint32_t>(le32(b, 24), kMaxGlyphHeight + 1));
        f.width_ = int(std::min<uint32_t>(le32(b, 28), kMaxGlyphWidth + 1));
        utf8 = true;
        if (header < kPsf2HeaderBytes || header > b.size()) throw bad("its header size is wrong");
    } else {
        throw bad("no PSF header");
    }
    if (f.width_ < 1 || f.width_ > kMaxGlyphWidth) throw bad("glyphs wider than 8 pixels are not supported");
    if (f.height_ < 1 || f.height_ > kMaxGlyphHeight)
        throw bad("glyph height " + std::to_string(f.height_) + " is not 1 to 32");
    if (bytes_per_glyph != uint32_t(f.height_)) throw bad("its glyph size does not match its height");
    if (count == 0 || count > 65536 || uint64_t(count) * bytes_per_glyph > b.size() - header)
        throw bad("it is shorter than its glyphs");

    f.glyphs_.assign(b.begin() + header, b.begin() + header + size_t(count) * bytes_per_glyph);
    f.glyphs_.resize(f.glyphs_.size() + bytes_per_glyph, 0);  // the blank glyph
    const uint32_t blank = count;
    if (!has_table) {  // glyphs in the PC's order
        for (uint32_t c = 0; c < 256; ++c) f.glyph_of_[c] = c < count ? c : blank;
        return f;
    }
    // The table lists, glyph by glyph, the characters each shows (then sequences, skipped).
    std::map<uint32_t, uint32_t> glyph_of_char;
    size_t at = header + size_t(count) * bytes_per_glyph;
    for (uint32_t g = 0; g < count && at < b.size(); ++g) {
        bool in_sequence = false;
        for (;;) {
            if (utf8) {
                if (at >= b.size()) break;
                if (b[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (b[at] == 0xFE) {
                    in_sequence = true;
                    ++at;
                    continue;
                }
                uint32_t cp = 0;
                if (!next_utf8(b, at, b.size(), cp)) throw bad("its Unicode table is broken");
                if (!in_sequence) glyph_of_char.emplace(cp, g);
            } else {
                if (at + 1 >= b.size()) {
                    at = b.size();
                    break;
                }
                const uint32_t cp = uint32_t(b[at] | b[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
                if (!in_sequence) glyph_of_char.emplace(cp, g);
            }
        }
    }
    for (size_t c = 0; c < 256; ++c) {
        const auto it = glyph_of_char.find(kCodePage437[c]);
        f.glyph_of_[c] = it != glyph_of_char.end() ? it->second : blank;
    }
    return f;
}

}  // namespace cpt::window
