#include "dos_program.h"

#include <algorithm>
#include <span>
#include <string>

#include "player_layout.h"

namespace cpt::cptcom {

namespace {

constexpr uint32_t kMaxComBytes = 0xFF00;  // what fits a segment above the PSP
constexpr uint32_t kPspBytes = 0x100;
constexpr uint32_t kParagraph = 16;
constexpr uint32_t kMzPage = 512;
constexpr uint16_t kMzHeaderBytes = 32;
constexpr uint16_t kMzRelocationTable = 0x1C;
// The .EXE's CS and SS: the load segment less the PSP, so that the image
// runs at the offsets of a .COM, its stack at the top of the segment.
constexpr uint16_t kPspRelativeSegment = uint16_t(-int(kPspBytes / kParagraph));
constexpr uint16_t kStackTop = 0xFFFE;

uint16_t read16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void write16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The player's image and its layout, checked once against what this file expects.
struct Player {
    std::span<const uint8_t> image;
    PlayerLayout layout;
};

const Player& player() {
    static const Player p = [] {
        Player out{player_image(), {}};
        const std::span<const uint8_t> i = out.image;
        const bool versioned =
            i.size() > kVersionField + kLayoutVersion.size() &&
            std::equal(kLayoutVersion.begin(), kLayoutVersion.end(), i.begin() + std::ptrdiff_t(kVersionField));
        out.layout = {read16(i, kStreamStartField), read16(i, kReadBytesField), read16(i, kBlobLimitField)};
        if (!versioned || out.layout.stream_start != kImageOrigin + i.size())
            throw std::logic_error("cptcom was built with a player of another layout");
        return out;
    }();
    return p;
}

uint32_t com_bytes(const CallStream& calls) { return uint32_t(player().image.size() + calls.bytes.size()); }

// Where call data starts in each form: after the stream in a .COM, after the read buffer in an .EXE.
uint32_t data_start(const CallStream& calls, ProgramForm form) {
    const PlayerLayout& l = player().layout;
    return form == ProgramForm::Com ? l.stream_start + uint32_t(calls.bytes.size()) : l.stream_start + l.read_bytes;
}

bool data_fits(const CallStream& calls, ProgramForm form) {
    return data_start(calls, form) + calls.largest_data <= player().layout.blob_limit;
}

std::vector<uint8_t> patched_image(uint32_t stream_offset, uint16_t stream_end) {
    std::vector<uint8_t> image(player().image.begin(), player().image.end());
    write16(image, kStreamOffsetField, uint16_t(stream_offset));
    write16(image, kStreamOffsetField + 2, uint16_t(stream_offset >> 16));
    write16(image, kStreamEndField, stream_end);
    return image;
}

std::vector<uint8_t> exe_header(uint32_t image_bytes) {
    const uint32_t load_bytes = kMzHeaderBytes + image_bytes;
    const uint32_t image_paragraphs = (image_bytes + kParagraph - 1) / kParagraph;
    const uint16_t extra = uint16_t((kSegmentBytes - kPspBytes) / kParagraph - image_paragraphs);
    std::vector<uint8_t> h(kMzHeaderBytes, 0);
    h[0] = 'M';
    h[1] = 'Z';
    write16(h, 2, uint16_t(load_bytes % kMzPage));
    write16(h, 4, uint16_t((load_bytes + kMzPage - 1) / kMzPage));
    write16(h, 6, 0);  // relocations
    write16(h, 8, kMzHeaderBytes / kParagraph);
    write16(h, 10, extra);  // the rest of the segment, no more
    write16(h, 12, extra);
    write16(h, 14, kPspRelativeSegment);
    write16(h, 16, kStackTop);
    write16(h, 20, uint16_t(kImageOrigin));
    write16(h, 22, kPspRelativeSegment);
    write16(h, 24, kMzRelocationTable);
    return h;
}

}  // namespace

ProgramForm program_form(const CallStream& calls) {
    return com_bytes(calls) <= kMaxComBytes && data_fits(calls, ProgramForm::Com) ? ProgramForm::Com : ProgramForm::Exe;
}

std::vector<uint8_t> dos_program(const CallStream& calls, ProgramForm form) {
    if (form == ProgramForm::Com && program_form(calls) != ProgramForm::Com)
        throw ProgramError(calls.largest_data_line, "the calls do not fit a .COM");
    if (!data_fits(calls, ProgramForm::Exe)) {
        const uint32_t room = player().layout.blob_limit - data_start(calls, ProgramForm::Exe);
        throw ProgramError(calls.largest_data_line, "the call's data (" + std::to_string(calls.largest_data) +
                                                        " bytes) is over the " + std::to_string(room) +
                                                        " bytes a DOS program has for one call");
    }
    std::vector<uint8_t> out;
    if (form == ProgramForm::Com) {
        out = patched_image(0, uint16_t(data_start(calls, form)));
    } else {
        const std::vector<uint8_t> image = patched_image(kMzHeaderBytes + uint32_t(player().image.size()), 0);
        out = exe_header(uint32_t(image.size()));
        out.insert(out.end(), image.begin(), image.end());
    }
    out.insert(out.end(), calls.bytes.begin(), calls.bytes.end());
    return out;
}

}  // namespace cpt::cptcom
