/*
 * Encodes pictures of one fixed size as PNG, either one-bit greyscale or 8-bit RGB. Both public
 * functions hand tightly packed rows to one libpng routine, which turns a failed open, encode or
 * flush into std::runtime_error after releasing what it holds.
 */
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "image_writers.h"

namespace cpt::tools {

namespace {

struct PngFailure {
    // Still empty after a failure means the error handler never ran, which selects the fallback
    // text in write_rows.
    char message[256] = "";
};

// libpng reports errors by longjmp to the setjmp in write_rows; keep its message.
void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Writes rows of row_bytes each as a PNG of the picture's size.
void write_rows(const std::string& path, const uint8_t* rows, uint32_t row_bytes, int bit_depth, int colour_type) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    // A libpng error comes back here with a nonzero value and takes the else branch, which also
    // handles failed creation. The jump skips destructors, so create no object that needs one
    // inside this block.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kPictureWidth, kPictureHeight, bit_depth, colour_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < kPictureHeight; ++y) png_write_row(png, rows + size_t(y) * row_bytes);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // Flushing here exposes errors in data still buffered by stdio; errno is saved next because
    // fclose may change it.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int saved_errno = errno;
    std::fclose(file);
    if (!ok)
        throw std::runtime_error(path + ": cannot write PNG: " +
                                 (failure.message[0] ? failure.message : "libpng could not start"));
    if (!flushed) throw std::runtime_error(path + ": cannot write: " + std::strerror(saved_errno));
}

}  // namespace

// A one-bit greyscale PNG: 1 is white, so a display row is a PNG row as is,
// and paper only complements it.
void write_png(const std::string& path, std::span<const uint8_t> display, bool paper) {
    std::vector<uint8_t> rows(kPictureBytes);
    // The complement is computed as int, so the cast keeps the low byte: 0x0F becomes 0xF0. The
    // display must hold at least kPictureBytes.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = paper ? uint8_t(~display[i]) : display[i];
    write_rows(path, rows.data(), kPictureRowBytes, 1, PNG_COLOR_TYPE_GRAY);
}

void write_rgb_png(const std::string& path, std::span<const uint8_t> rgb) {
    constexpr uint32_t kRgbBytes = 3;
    // The size of rgb is not checked: it must hold kPictureWidth * 3 * kPictureHeight bytes.
    write_rows(path, rgb.data(), kPictureWidth * kRgbBytes, 8, PNG_COLOR_TYPE_RGB);
}

}  // namespace cpt::tools
