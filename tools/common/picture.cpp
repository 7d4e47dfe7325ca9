#include "picture.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tool_main.h"

namespace cpt::tools {

namespace {

constexpr uint8_t kMidGrey = 128;
constexpr uint64_t kLargestSide = 1'000'000;

[[noreturn]] void fail(const std::string& path, const std::string& why) { throw InputError(path, why); }

void check_size(const std::string& path, uint64_t width, uint64_t height) {
    if (width != picture::kPictureWidth || height != picture::kPictureHeight)
        fail(path, "is " + std::to_string(width) + " x " + std::to_string(height) + ", not " +
                       std::to_string(picture::kPictureWidth) + " x " + std::to_string(picture::kPictureHeight));
}

// Reads the PBM header's numbers, skipping white space and # comments.
class PbmHeader {
public:
    PbmHeader(const std::string& path, const std::vector<uint8_t>& bytes) : path_(path), bytes_(bytes) {}

    uint64_t number() {
        skip_space();
        if (at_ >= bytes_.size() || !std::isdigit(bytes_[at_])) fail(path_, "not a PBM file (bad header)");
        uint64_t n = 0;
        while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
            n = n * 10 + (bytes_[at_++] - '0');
            if (n > kLargestSide)
                fail(path_, "not a PBM file (a side of more than " + std::to_string(kLargestSide) + ")");
        }
        return n;
    }
    void skip_space() {
        while (at_ < bytes_.size()) {
            if (bytes_[at_] == '#') {
                while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
            } else if (std::isspace(bytes_[at_])) {
                ++at_;
            } else {
                break;
            }
        }
    }
    size_t& at() { return at_; }

private:
    const std::string& path_;
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 2;
};

Picture read_pbm(const std::string& path, const std::vector<uint8_t>& bytes) {
    const bool ascii = bytes[1] == '1';
    PbmHeader header(path, bytes);
    const uint64_t width = header.number();
    const uint64_t height = header.number();
    check_size(path, width, height);
    Picture p;
    if (!ascii) {
        ++header.at();  // the one white-space byte before the raster
        if (bytes.size() < header.at() + kPictureBytes) fail(path, "the PBM raster is cut short");
        std::copy_n(bytes.begin() + std::ptrdiff_t(header.at()), kPictureBytes, p.bits.begin());
        return p;
    }
    for (uint32_t i = 0; i < picture::kPictureWidth * picture::kPictureHeight; ++i) {
        header.skip_space();
        if (header.at() >= bytes.size()) fail(path, "the PBM raster is cut short");
        const uint8_t c = bytes[header.at()++];
        if (c != '0' && c != '1') fail(path, "the PBM raster holds '" + std::string(1, char(c)) + "'");
        if (c == '1') p.bits[i / 8] = uint8_t(p.bits[i / 8] | (0x80 >> (i % 8)));
    }
    return p;
}

Picture read_png(const std::string& path, const std::vector<uint8_t>& bytes, bool paper) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) fail(path, image.message);
    check_size(path, image.width, image.height);
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        fail(path, why);
    }
    Picture p;
    for (uint32_t i = 0; i < picture::kPictureWidth * picture::kPictureHeight; ++i)
        if ((grey[i] >= kMidGrey) != paper) p.bits[i / 8] = uint8_t(p.bits[i / 8] | (0x80 >> (i % 8)));
    return p;
}

}  // namespace

Picture picture_of(std::span<const uint8_t> display) {
    Picture p;
    std::copy_n(display.begin(), kPictureBytes, p.bits.begin());
    return p;
}

Picture read_picture(const std::string& path, bool paper) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, std::string("cannot read: ") + std::strerror(errno));
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) fail(path, std::string("cannot read: ") + std::strerror(errno));
    if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '1' || bytes[1] == '4')) return read_pbm(path, bytes);
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return read_png(path, bytes, paper);
    fail(path, "neither a PBM (P1, P4) nor a PNG file");
}

}  // namespace cpt::tools
