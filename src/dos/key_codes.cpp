#include "cptdrv/dos/key_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "cptdrv/dos/bios_data_area.h"

namespace cpt::dos {

namespace {

// The four words of a key: alone, with Shift, with Ctrl, with Alt (0: none).
struct Key {
    const char* name;
    uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t kc(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }

// Named keys. The gray cursor keys are those of the 101-key keyboard.
constexpr std::array kNamed{
    Key{"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, Key{"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    Key{"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},   Key{"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    Key{"Space", 0x3920, 0x3920, 0x3920, 0x3920}, Key{"Up", 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    Key{"Down", 0x50E0, 0x50E0, 0x91E0, 0xA000},  Key{"Left", 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    Key{"Right", 0x4DE0, 0x4DE0, 0x74E0, 0x9D00}, Key{"Home", 0x47E0, 0x47E0, 0x77E0, 0x9700},
    Key{"End", 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},   Key{"PgUp", 0x49E0, 0x49E0, 0x84E0, 0x9900},
    Key{"PgDn", 0x51E0, 0x51E0, 0x76E0, 0xA100},  Key{"Ins", 0x52E0, 0x52E0, 0x92E0, 0xA200},
    Key{"Del", 0x53E0, 0x53E0, 0x93E0, 0xA300},   Key{"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    Key{"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The character keys: scan code, the character alone and with Shift, the
// character with Ctrl (0: none) and whether Alt gives scan:00 (letters and
// the rows above them on any keyboard; the rest on the 101-key one).
struct CharKey {
    uint8_t scan;
    char plain, shifted;
    uint8_t ctrl_char;
    uint8_t alt_scan;  // Alt's scan code (the digit row has its own), 0: none
};

constexpr std::array kCharKeys{
    CharKey{0x02, '1', '!', 0, 0x78},     CharKey{0x03, '2', '@', 0xFF, 0x79}, CharKey{0x04, '3', '#', 0, 0x7A},
    CharKey{0x05, '4', '$', 0, 0x7B},     CharKey{0x06, '5', '%', 0, 0x7C},    CharKey{0x07, '6', '^', 0x1E, 0x7D},
    CharKey{0x08, '7', '&', 0, 0x7E},     CharKey{0x09, '8', '*', 0, 0x7F},    CharKey{0x0A, '9', '(', 0, 0x80},
    CharKey{0x0B, '0', ')', 0, 0x81},     CharKey{0x0C, '-', '_', 0x1F, 0x82}, CharKey{0x0D, '=', '+', 0, 0x83},
    CharKey{0x10, 'q', 'Q', 0x11, 0x10},  CharKey{0x11, 'w', 'W', 0x17, 0x11}, CharKey{0x12, 'e', 'E', 0x05, 0x12},
    CharKey{0x13, 'r', 'R', 0x12, 0x13},  CharKey{0x14, 't', 'T', 0x14, 0x14}, CharKey{0x15, 'y', 'Y', 0x19, 0x15},
    CharKey{0x16, 'u', 'U', 0x15, 0x16},  CharKey{0x17, 'i', 'I', 0x09, 0x17}, CharKey{0x18, 'o', 'O', 0x0F, 0x18},
    CharKey{0x19, 'p', 'P', 0x10, 0x19},  CharKey{0x1A, '[', '{', 0x1B, 0x1A}, CharKey{0x1B, ']', '}', 0x1D, 0x1B},
    CharKey{0x1E, 'a', 'A', 0x01, 0x1E},  CharKey{0x1F, 's', 'S', 0x13, 0x1F}, CharKey{0x20, 'd', 'D', 0x04, 0x20},
    CharKey{0x21, 'f', 'F', 0x06, 0x21},  CharKey{0x22, 'g', 'G', 0x07, 0x22}, CharKey{0x23, 'h', 'H', 0x08, 0x23},
    CharKey{0x24, 'j', 'J', 0x0A, 0x24},  CharKey{0x25, 'k', 'K', 0x0B, 0x25}, CharKey{0x26, 'l', 'L', 0x0C, 0x26},
    CharKey{0x27, ';', ':', 0, 0x27},     CharKey{0x28, '\'', '"', 0, 0x28},   CharKey{0x29, '`', '~', 0, 0x29},
    CharKey{0x2B, '\\', '|', 0x1C, 0x2B}, CharKey{0x2C, 'z', 'Z', 0x1A, 0x2C}, CharKey{0x2D, 'x', 'X', 0x18, 0x2D},
    CharKey{0x2E, 'c', 'C', 0x03, 0x2E},  CharKey{0x2F, 'v', 'V', 0x16, 0x2F}, CharKey{0x30, 'b', 'B', 0x02, 0x30},
    CharKey{0x31, 'n', 'N', 0x0E, 0x31},  CharKey{0x32, 'm', 'M', 0x0D, 0x32}, CharKey{0x33, ',', '<', 0, 0x33},
    CharKey{0x34, '.', '>', 0, 0x34},     CharKey{0x35, '/', '?', 0, 0x35},
};

// The Alt forms of punctuation, Enter, Esc and Backspace exist on the 101-key keyboard only.
constexpr std::array<uint16_t, 13> kEnhancedAlt{0x0100, 0x0E00, 0x1A00, 0x1B00, 0x1C00, 0x2700, 0x2800,
                                                0x2900, 0x2B00, 0x3300, 0x3400, 0x3500, 0xA500};

bool same_name(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

uint8_t shift_bits(uint8_t modifiers) {
    return uint8_t((modifiers & kShift ? bda::kLeftShift : 0) | (modifiers & kCtrl ? bda::kCtrl : 0) |
                   (modifiers & kAlt ? bda::kAlt : 0));
}

// The word of a base key with modifiers: Alt wins over Ctrl, Ctrl over Shift, as on the BIOS.
std::optional<uint16_t> code_of(const std::string& base, uint8_t mods) {
    auto pick_with = [](uint8_t m, uint16_t plain, uint16_t shift, uint16_t ctrl,
                        uint16_t alt) -> std::optional<uint16_t> {
        const uint16_t v = m & kAlt ? alt : m & kCtrl ? ctrl : m & kShift ? shift : plain;
        if (v == 0 && (m & (kAlt | kCtrl))) return std::nullopt;
        return v;
    };
    auto pick = [&](uint16_t plain, uint16_t shift, uint16_t ctrl, uint16_t alt) {
        return pick_with(mods, plain, shift, ctrl, alt);
    };
    for (const Key& k : kNamed)
        if (same_name(base, k.name)) return pick(k.plain, k.shift, k.ctrl, k.alt);
    if (base.size() >= 2 && (base[0] == 'F' || base[0] == 'f')) {
        const std::string num = base.substr(1);
        if (std::all_of(num.begin(), num.end(), [](char c) { return std::isdigit(uint8_t(c)); }) && num.size() <= 2) {
            const int n = std::stoi(num);
            if (n >= 1 && n <= 10) {
                const uint8_t i = uint8_t(n - 1);
                return pick(kc(uint8_t(0x3B + i), 0), kc(uint8_t(0x54 + i), 0), kc(uint8_t(0x5E + i), 0),
                            kc(uint8_t(0x68 + i), 0));
            }
        }
    }
    if (same_name(base, "Break")) {
        if (mods != kCtrl) return std::nullopt;
        return kBreakCode;
    }
    if (base.size() == 1) {
        for (const CharKey& k : kCharKeys) {
            const bool plain = base[0] == k.plain, shifted = base[0] == k.shifted;
            if (!plain && !shifted) continue;
            // A shifted character is its key with Shift; Shift+A is the same key again.
            const uint8_t m = uint8_t(mods | (shifted ? kShift : 0));
            const uint16_t ctrl = k.ctrl_char == 0 ? 0 : k.ctrl_char == 0xFF ? kc(k.scan, 0) : kc(k.scan, k.ctrl_char);
            if ((m & kCtrl) && !(m & kAlt) && ctrl == 0) return std::nullopt;
            return pick_with(m, kc(k.scan, uint8_t(k.plain)), kc(k.scan, uint8_t(k.shifted)), ctrl, kc(k.alt_scan, 0));
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A name's modifiers and the key they go with: "Ctrl+Left" is Ctrl and "Left".
struct NamedKey {
    uint8_t mods = 0;
    std::string base;
};

std::optional<NamedKey> split_name(const std::string& name) {
    NamedKey k{0, name};
    for (;;) {
        const size_t plus = k.base.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == k.base.size())
            break;  // "+" and "Shift++" name the plus key
        const std::string m = k.base.substr(0, plus);
        if (same_name(m, "Shift")) k.mods |= kShift;
        else if (same_name(m, "Ctrl")) k.mods |= kCtrl;
        else if (same_name(m, "Alt")) k.mods |= kAlt;
        else return std::nullopt;
        k.base = k.base.substr(plus + 1);
    }
    if (k.base.empty()) return std::nullopt;
    return k;
}

}  // namespace

std::optional<KeyStroke> key_by_name(const std::string& name) {
    const std::optional<NamedKey> named = split_name(name);
    if (!named) return std::nullopt;
    const uint8_t mods = named->mods;
    const std::string& rest = named->base;
    const std::optional<uint16_t> code = code_of(rest, mods);
    if (!code) return std::nullopt;
    uint8_t held = mods;
    if (rest.size() == 1)
        for (const CharKey& k : kCharKeys)
            if (rest[0] == k.shifted) held |= kShift;
    return KeyStroke{*code, shift_bits(held), name};
}

std::optional<KeyStroke> key_for_char(char c) {
    switch (c) {
    case '\r':
    case '\n': return key_by_name("Enter");
    case '\t': return key_by_name("Tab");
    case '\b': return key_by_name("Backspace");
    case 0x1B: return key_by_name("Esc");
    case ' ': return key_by_name("Space");
    default: break;
    }
    if (c < 0x21 || c > 0x7E) return std::nullopt;
    return key_by_name(std::string(1, c));
}

bool is_enhanced_only(uint16_t code) {
    return (code >> 8) > 0x84 || std::find(kEnhancedAlt.begin(), kEnhancedAlt.end(), code) != kEnhancedAlt.end();
}

namespace {

constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kShiftMake = 0x2A, kRightShiftMake = 0x36, kCtrlMake = 0x1D, kAltMake = 0x38;

}  // namespace

bool is_modifier_break(uint8_t byte) {
    if (!(byte & kBreakBit)) return false;
    const uint8_t make = uint8_t(byte & ~kBreakBit);
    return make == kShiftMake || make == kRightShiftMake || make == kCtrlMake || make == kAltMake;
}

ScanCodes scan_codes(const KeyStroke& key) {
    constexpr uint8_t kExtended = 0xE0;
    ScanCodes out;
    // The key as it lies on the keyboard: its code without modifiers. The
    // BIOS's codes for F11 and F12 are not the keys' own.
    const std::optional<NamedKey> named = split_name(key.name);
    const std::optional<uint16_t> plain = named ? code_of(named->base, 0) : std::nullopt;
    const uint16_t code = plain ? *plain : key.code;
    uint8_t make = uint8_t(code >> 8);
    if (make == 0x85) make = 0x57;
    if (make == 0x86) make = 0x58;
    const bool gray = (code & 0xFF) == kExtended;
    std::vector<uint8_t> mods;
    if (key.shift & bda::kCtrl) mods.push_back(kCtrlMake);
    if (key.shift & bda::kAlt) mods.push_back(kAltMake);
    if (key.shift & (bda::kLeftShift | bda::kRightShift)) mods.push_back(kShiftMake);
    out.bytes = mods;
    if (gray) out.bytes.push_back(kExtended);
    out.key_make = out.bytes.size();
    out.bytes.push_back(make);
    if (gray) out.bytes.push_back(kExtended);
    out.bytes.push_back(uint8_t(make | kBreakBit));
    for (auto m = mods.rbegin(); m != mods.rend(); ++m) out.bytes.push_back(uint8_t(*m | kBreakBit));
    return out;
}

}  // namespace cpt::dos
