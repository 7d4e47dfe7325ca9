// The keys of a PC keyboard by name, and the words its BIOS puts in the key
// buffer for them: scan code in the high byte, character in the low one, as
// int 16h 10h returns them. The gray cursor keys carry E0h as their character
// there; int 16h 00h shows it as 00h, and drops the keys an 84-key keyboard
// cannot make (see is_enhanced_only).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cpt::dos {

enum Modifier : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

struct KeyStroke {
    uint16_t code = 0;  // scan code << 8 | character
    uint8_t shift = 0;  // 0040:0017 while the key is down: kLeftShift, kCtrl, kAlt bits
    std::string name;   // as an input file names it: "a", "Shift+F1", "Ctrl+Break"
    bool operator==(const KeyStroke&) const = default;
};

// "a", "A" (Shift+a), "!", "Enter", "Ctrl+Left", "Alt+F4", "Ctrl+Break", ...;
// names of keys are case-blind, characters are not. Nothing for an unknown
// key, or a modifier the key has no code with (Ctrl+1).
std::optional<KeyStroke> key_by_name(const std::string& name);

// The key that types this character, if one does (printable ASCII, Enter,
// Tab, Esc, Backspace).
std::optional<KeyStroke> key_for_char(char c);

// What the keyboard sends for a stroke, as int 09h reads it from port 60h:
// the make codes of its modifiers, the key's make and break codes (a gray
// key's each after E0h), then the modifiers' break codes; key_make indexes
// the key's make code, where the BIOS puts the stroke into its buffer.
struct ScanCodes {
    std::vector<uint8_t> bytes;
    size_t key_make = 0;
};
ScanCodes scan_codes(const KeyStroke& key);
// Whether a byte the keyboard sent is the break code of Ctrl, Alt or a Shift.
bool is_modifier_break(uint8_t byte);

// Ctrl+Break: the BIOS puts 0000h in the buffer and calls int 1Bh.
inline constexpr uint16_t kBreakCode = 0x0000;

// A key of the 101-key keyboard only: int 16h 00h and 01h pass it by.
bool is_enhanced_only(uint16_t code);

}  // namespace cpt::dos
