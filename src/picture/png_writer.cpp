#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "cptdrv/picture/image_writers.h"

namespace cpt::picture {

namespace {

struct PngFailure {
    char message[256] = "";
};

// libpng reports errors by longjmp to the setjmp in write_rows; keep its message.
void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::ostream*>(png_get_io_ptr(png))
        ->write(reinterpret_cast<const char*>(data), std::streamsize(length));
}

void on_png_flush(png_structp) {}

// Writes 728 rows of row_bytes each as a PNG of the picture's size.
void write_rows(std::ostream& out, const uint8_t* rows, uint32_t row_bytes, int bit_depth, int colour_type) {
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, on_png_write, on_png_flush);
        png_set_IHDR(png, info, kPictureWidth, kPictureHeight, bit_depth, colour_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < kPictureHeight; ++y) png_write_row(png, rows + size_t(y) * row_bytes);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        throw std::runtime_error(std::string("cannot write PNG: ") +
                                 (failure.message[0] ? failure.message : "libpng could not start"));
}

}  // namespace

// A one-bit greyscale PNG: 1 is white, so a display row is a PNG row as is,
// and paper only complements it.
void write_png(std::ostream& out, std::span<const uint8_t> display, bool paper) {
    std::vector<uint8_t> rows(size_t(kPictureRowBytes) * kPictureHeight);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = paper ? uint8_t(~display[i]) : display[i];
    write_rows(out, rows.data(), kPictureRowBytes, 1, PNG_COLOR_TYPE_GRAY);
}

void write_rgb_png(std::ostream& out, std::span<const uint8_t> rgb) {
    write_rows(out, rgb.data(), kPictureWidth * kRgbBytes, 8, PNG_COLOR_TYPE_RGB);
}

}  // namespace cpt::picture
