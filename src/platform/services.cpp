#include "cptdrv/platform/services.h"

namespace cpt::platform {

namespace {

Registers dos_call(Platform& pc, Registers r) {
    pc.interrupt(kDosVector, r);
    return r;
}

DosAllocation allocation_result(const Registers& r) {
    if (!r.carry) return {true, r.ax, 0, 0};
    return {false, 0, r.ax, r.bx};
}

}  // namespace

DosAllocation dos_allocate(Platform& pc, uint16_t paragraphs) {
    Registers r;
    r.set_ah(0x48);
    r.bx = paragraphs;
    return allocation_result(dos_call(pc, r));
}

void dos_free(Platform& pc, uint16_t segment) {
    Registers r;
    r.set_ah(0x49);
    r.es = segment;
    dos_call(pc, r);
}

DosAllocation dos_resize(Platform& pc, uint16_t segment, uint16_t paragraphs) {
    Registers r;
    r.set_ah(0x4A);
    r.es = segment;
    r.bx = paragraphs;
    Registers out = dos_call(pc, r);
    if (!out.carry) return {true, segment, 0, 0};
    return {false, 0, out.ax, out.bx};
}

void dos_print(Platform& pc, FarPtr text) {
    Registers r;
    r.set_ah(0x09);
    r.ds = text.segment;
    r.dx = text.offset;
    dos_call(pc, r);
}

VideoState video_get_state(Platform& pc) {
    Registers r;
    r.set_ah(0x0F);
    pc.interrupt(kVideoVector, r);
    return {r.al(), r.ah(), r.bh()};
}

void video_set_mode(Platform& pc, uint8_t mode) {
    Registers r;
    r.set_ah(0x00);
    r.set_al(mode);
    pc.interrupt(kVideoVector, r);
}

void video_select_page(Platform& pc, uint8_t page) {
    Registers r;
    r.set_ah(0x05);
    r.set_al(page);
    pc.interrupt(kVideoVector, r);
}

void video_set_cursor(Platform& pc, uint8_t page, uint8_t row, uint8_t column) {
    Registers r;
    r.set_ah(0x02);
    r.set_bh(page);
    r.dx = uint16_t((row << 8) | column);
    pc.interrupt(kVideoVector, r);
}

void adapter_switch(Platform& pc, bool to_graphics, uint8_t ah) {
    Registers r;
    r.set_ah(ah);
    r.set_al(kAdapterSwitch);
    r.bx = to_graphics ? 0 : 1;
    r.cx = 0;
    pc.interrupt(kSystemVector, r);
}

}  // namespace cpt::platform
