// The literal syntax of scripts: integers, hexadecimal byte runs and quoted
// strings, read from a token and written back, by the runner's output lines
// and by the recorder of DOS programs' calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cpt::script {

// Decimal (optionally negative) or 0x hexadecimal; nullopt when the token is
// not an integer at all. The value is not range-checked, but cannot overflow.
std::optional<int64_t> parse_integer(std::string_view token);

// One to four hex digits, no prefix.
std::optional<uint16_t> parse_hex_word(std::string_view digits);

// The integers a word argument accepts; a word is the value modulo 65536.
inline constexpr int64_t kWordMin = -32768;
inline constexpr int64_t kWordMax = 65535;

// Pairs of hex digits, no separators, appended to out. An error message when
// malformed (out then holds part of them).
std::optional<std::string> append_hex_bytes(std::string_view digits, std::vector<uint8_t>& out);

// The body of a double-quoted string (without its quotes) with the escapes
// \\ \" \n \r \t \xHH, appended to out. An error message when malformed.
std::optional<std::string> append_unescaped(std::string_view body, std::vector<uint8_t>& out);

// The reverse of append_unescaped: printable ASCII as is; backslash, quote,
// \n, \r and \t escaped; any other byte as \xHH.
std::string escape_text(std::string_view text);

// The text between double quotes, escaped.
std::string quoted_text(std::string_view text);

// "bytes:" and two upper-case hex digits a byte.
std::string hex_bytes_literal(std::span<const uint8_t> bytes);

// Upper-case hexadecimal of a word, four digits.
std::string hex4(uint16_t value);

}  // namespace cpt::script
