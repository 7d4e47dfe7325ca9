// Files of what the display shows: PNG, PBM and the raw display memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cpt::cptdos {

// Throw std::runtime_error naming the file when it cannot be written.
void write_png(const std::string& path, std::span<const uint8_t> display, bool paper);
void write_pbm(const std::string& path, std::span<const uint8_t> display);
void write_bytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cpt::cptdos
