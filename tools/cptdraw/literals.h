// The literal syntax of cptdraw scripts: integers, hexadecimal byte runs and
// quoted strings, read from a token and written back for output lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_literals.h"

namespace cpt::cptdraw {

// Decimal (optionally negative) or 0x hexadecimal; nullopt when the token is
// not an integer at all. The value is not range-checked, but cannot overflow.
std::optional<int64_t> parse_integer(std::string_view token);

// The integers a word argument accepts; a word is the value modulo 65536.
inline constexpr int64_t kWordMin = -32768;
inline constexpr int64_t kWordMax = 65535;

// Pairs of hex digits, no separators. An error message when malformed.
struct Bytes {
    std::vector<uint8_t> bytes;
    std::string error;
};
Bytes parse_hex_bytes(std::string_view digits);

// The body of a double-quoted string (without its quotes) with the escapes
// \\ \" \n \r \t \xHH.
Bytes unescape_string(std::string_view body);

// The reverse of unescape_string.
using host::escape_text;

// Upper-case hexadecimal of a word, four digits.
std::string hex4(uint16_t value);

}  // namespace cpt::cptdraw
