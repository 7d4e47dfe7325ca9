/*
 * Writes a display as binary PBM, or a run of bytes unchanged, through one helper that replaces
 * the target file and throws std::runtime_error on failure.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "image_writers.h"

namespace cpt::tools {

namespace {

void write_all(const std::string& path, std::span<const uint8_t> head, std::span<const uint8_t> body) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    // Closing flushes the buffer, so an error that shows up only then still reaches the check
    // below. A failed open ends there too, because writes to a failed stream do nothing.
    out.close();
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

}  // namespace

// DisplayMemory rows already are PBM rows: MSB leftmost, 1 for a lit (black) pixel.
void write_pbm(const std::string& path, std::span<const uint8_t> display) {
    const std::string header = "P4\n" + std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) + "\n";
    write_all(path, {reinterpret_cast<const uint8_t*>(header.data()), header.size()},
              display.first(kPictureBytes));
}

void write_bytes(const std::string& path, std::span<const uint8_t> bytes) { write_all(path, {}, bytes); }

}  // namespace cpt::tools
