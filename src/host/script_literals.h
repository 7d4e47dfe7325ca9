// How a script of host calls writes strings and byte runs: the text form
// cptdraw reads back and the call recorder of DOS programs writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cpt::host {

// Printable ASCII as is; backslash, quote, \n, \r and \t escaped; any other byte as \xHH.
std::string escape_text(std::string_view text);

// The text between double quotes, escaped.
std::string quoted_text(std::string_view text);

// "bytes:" and two upper-case hex digits a byte.
std::string hex_bytes_literal(std::span<const uint8_t> bytes);

}  // namespace cpt::host
