// Reading the files a tool is given: "-" is standard input; a missing,
// unreadable or directory path is an InputError naming the path and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cpt::tools {

// The name a path is shown under in messages: "<stdin>" for "-".
std::string shown_name(const std::string& path);

std::vector<uint8_t> read_input(const std::string& path);

// A text file such as a script, without a UTF-8 byte order mark at its start.
std::string read_text_input(const std::string& path);

}  // namespace cpt::tools
