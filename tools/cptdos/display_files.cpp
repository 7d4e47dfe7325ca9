#include "display_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cpt::cptdos {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 728;
constexpr int kRowBytes = kWidth / 8;

[[noreturn]] void cannot_write(const std::string& path) {
    throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

}  // namespace

void write_png(const std::string& path, std::span<const uint8_t> display, bool paper) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) cannot_write(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(path + ": cannot set up the PNG writer");
    }
    std::vector<uint8_t> row(kRowBytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(path + ": PNG write failed");
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, kWidth, kHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A set bit is a lit pixel; in 1-bit grey a set bit is white.
    for (int y = 0; y < kHeight; ++y) {
        for (int i = 0; i < kRowBytes; ++i) row[size_t(i)] = uint8_t(paper ? ~display[size_t(y * kRowBytes + i)] : display[size_t(y * kRowBytes + i)]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(f.get()) != 0) cannot_write(path);
}

void write_pbm(const std::string& path, std::span<const uint8_t> display) {
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << kWidth << " " << kHeight << "\n";
    out.write(reinterpret_cast<const char*>(display.data()), kRowBytes * kHeight);
    if (!out) cannot_write(path);
}

void write_bytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) cannot_write(path);
}

}  // namespace cpt::cptdos
