#include "cptdrv/dos/bios_data_area.h"

namespace cpt::dos::bda {

namespace {

constexpr uint16_t kMonochromeEquipment = 0x0030;  // initial video: 80 x 25 monochrome
constexpr uint8_t kMonochromeMode = 7;
constexpr uint16_t kMonochromeCrtc = 0x03B4, kColourCrtc = 0x03D4;
constexpr uint16_t kNarrowPageBytes = 0x0800, kTextPageBytes = 0x1000, kGraphicsPageBytes = 0x4000;
constexpr uint8_t kMonochromeCharHeight = 14;

}  // namespace

void store_machine_fields(platform::Memory& m, uint16_t memory_top) {
    m.write16(at(kEquipment), kMonochromeEquipment);
    m.write16(at(kMemoryKb), uint16_t(memory_top / 64));  // 64 paragraphs a KiB
    m.write8(at(kHardDisks), 1);
}

void store_video_fields(platform::Memory& m, const platform::SimulatedPc& pc) {
    const uint8_t mode = pc.video_mode();
    const bool text = mode <= 3 || mode == kMonochromeMode;
    const uint16_t page_bytes = !text                      ? kGraphicsPageBytes
                                : pc.video_columns() == 40 ? kNarrowPageBytes
                                                           : kTextPageBytes;
    m.write8(at(kVideoMode), mode);
    m.write16(at(kVideoColumns), pc.video_columns());
    m.write16(at(kVideoPageBytes), page_bytes);
    m.write16(at(kVideoPageStart), uint16_t(page_bytes * pc.video_page()));
    for (uint8_t page = 0; page < 8; ++page) {
        const platform::VideoCursor c = pc.cursor(page);
        m.write16(at(uint16_t(kCursorPositions + 2 * page)), uint16_t(c.row << 8 | c.column));
    }
    m.write16(at(kCursorShape), pc.cursor_shape());
    m.write8(at(kVideoPage), pc.video_page());
    m.write16(at(kCrtcPort), mode == kMonochromeMode ? kMonochromeCrtc : kColourCrtc);
    // Set as an EGA's BIOS sets them, for programs that read them without asking int 10h 12h first.
    m.write8(at(kVideoRows), platform::kTextRows - 1);
    m.write16(at(kCharHeight), kMonochromeCharHeight);
}

void load_cursor_fields(const platform::Memory& m, platform::SimulatedPc& pc) {
    const uint16_t shape = m.read16(at(kCursorShape));
    for (uint8_t page = 0; page < 8; ++page) {
        const uint16_t w = m.read16(at(uint16_t(kCursorPositions + 2 * page)));
        pc.place_cursor(page, {uint8_t(w >> 8), uint8_t(w)}, shape);
    }
}

}  // namespace cpt::dos::bda
