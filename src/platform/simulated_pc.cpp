#include "cptdrv/platform/simulated_pc.h"

#include <cstdio>

namespace cpt::platform {

namespace {

constexpr uint16_t kDosErrorInvalidFunction = 1;
constexpr uint8_t kDisplayCombination = 0x1A;  // AL when int 10h 1Ah is provided
constexpr uint8_t kMonochromeDisplay = 0x01;   // the monochrome adapter, with its display

std::string registers_text(const Registers& r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "ax=%04X bx=%04X cx=%04X dx=%04X ds=%04X es=%04X cf=%d", r.ax, r.bx, r.cx, r.dx,
                  r.ds, r.es, r.carry ? 1 : 0);
    return buf;
}

}  // namespace

std::string describe(const PlatformCall& call) {
    switch (call.kind) {
    case PlatformCall::Kind::MaskInterrupts: return "cli";
    case PlatformCall::Kind::UnmaskInterrupts: return "sti";
    case PlatformCall::Kind::Interrupt: break;
    }
    char head[48];
    std::snprintf(head, sizeof head, "int %02Xh ah=%02Xh: ", call.vector, call.in.ah());
    std::string line = head + registers_text(call.in) + " -> " + registers_text(call.out);
    if (!call.supported) line += " (not provided)";
    return line;
}

SimulatedPc::SimulatedPc(SimulatedPcConfig config)
    : dos_(memory_, config.first_mcb, config.memory_top), text_in_display_memory_(config.text_in_display_memory) {}

void SimulatedPc::console_write(const std::string& text) {
    constexpr uint8_t kTab = 0x09, kTabStop = 8;
    for (const char ch : text) {
        if (uint8_t(ch) != kTab) {
            teletype(uint8_t(ch));
            continue;
        }
        VideoCursor& at = cursors_[video_page_];
        const int spaces = kTabStop - at.column % kTabStop;
        for (int i = 0; i < spaces; ++i) screen().teletype(kBlankCharacter, at);
        console_.push_back(ch);
        add_work(1);
    }
}

void SimulatedPc::teletype(uint8_t c) {
    screen().teletype(c, cursors_[video_page_]);
    console_.push_back(char(c));
    add_work(1);
}

void SimulatedPc::write_string(Registers& r) {
    constexpr uint8_t kBell = 0x07, kBackspace = 0x08, kLineFeed = 0x0A, kCarriageReturn = 0x0D;
    const bool moves_cursor = r.al() & 0x01, with_attributes = r.al() & 0x02;
    VideoCursor& cursor = cursors_[r.bh() & 7];
    const VideoCursor before = cursor;
    cursor = {r.dh(), r.dl()};
    FarPtr p{r.bp, r.es};
    for (uint16_t i = 0; i < r.cx; ++i) {
        const uint8_t c = memory_.read8(p);
        p = p + 1;
        uint8_t attribute = r.bl();
        if (with_attributes) {
            attribute = memory_.read8(p);
            p = p + 1;
        }
        if (c == kBell || c == kBackspace || c == kLineFeed || c == kCarriageReturn) {
            screen().teletype(c, cursor);
        } else {
            screen().write(cursor, c, attribute, 1);
            screen().teletype(c, cursor);  // the same character again, to move on as teletype does
        }
        console_.push_back(char(c));
    }
    add_work(uint64_t(r.cx) * (with_attributes ? 2 : 1));
    if (!moves_cursor) cursor = before;
}

void SimulatedPc::record(PlatformCall call) { calls_.push_back(call); }

void SimulatedPc::interrupt(uint8_t vector, Registers& regs) {
    PlatformCall call;
    call.vector = vector;
    call.in = regs;
    switch (vector) {
    case kDosVector: call.supported = dos_service(regs); break;
    case kVideoVector: call.supported = video_service(regs); break;
    case kSystemVector: call.supported = system_service(regs); break;
    default: call.supported = device_service(vector, regs); break;
    }
    call.out = regs;
    record(call);
}

void SimulatedPc::mask_interrupts() {
    interrupts_enabled_ = false;
    record({PlatformCall::Kind::MaskInterrupts, 0, {}, {}, true});
}

void SimulatedPc::unmask_interrupts() {
    interrupts_enabled_ = true;
    record({PlatformCall::Kind::UnmaskInterrupts, 0, {}, {}, true});
}

bool SimulatedPc::dos_service(Registers& r) {
    auto report = [&r](const DosAllocation& a) {
        r.carry = !a.ok;
        if (a.ok) {
            r.ax = a.segment;
        } else {
            r.ax = a.error;
            r.bx = a.largest;
        }
    };
    switch (r.ah()) {
    case 0x09:
        console_write(memory_.read_dollar_string({r.dx, r.ds}));
        r.set_al('$');
        return true;
    case 0x48: report(dos_.allocate(r.bx)); return true;
    case 0x49: {
        uint16_t error = dos_.free(r.es);
        r.carry = error != 0;
        if (error) r.ax = error;
        return true;
    }
    case 0x4A: {
        DosAllocation a = dos_.resize(r.es, r.bx);
        r.carry = !a.ok;
        if (!a.ok) {
            r.ax = a.error;
            r.bx = a.largest;
        }
        return true;
    }
    default:
        r.carry = true;
        r.ax = kDosErrorInvalidFunction;
        return false;
    }
}

bool SimulatedPc::video_service(Registers& r) {
    switch (r.ah()) {
    case 0x00:
        video_mode_ = uint8_t(r.al() & 0x7F);
        video_columns_ = (video_mode_ <= 1) ? 40 : 80;
        video_page_ = 0;
        cursors_ = {};
        cursor_shape_ = kMonochromeCursorLines;
        if (!(r.al() & 0x80)) screen().clear();  // bit 7 asks to keep the screen
        return true;
    case 0x01: cursor_shape_ = r.cx; return true;
    case 0x02: cursors_[r.bh() & 7] = {r.dh(), r.dl()}; return true;
    case 0x03:
        r.dx = uint16_t(cursors_[r.bh() & 7].row << 8 | cursors_[r.bh() & 7].column);
        r.cx = cursor_shape_;
        return true;
    case 0x06:
    case 0x07:
        screen().scroll({uint8_t(r.cx >> 8), uint8_t(r.cx)}, {r.dh(), r.dl()}, r.al(), r.bh(), r.ah() == 0x06);
        return true;
    case 0x08: {
        const VideoCursor at = cursors_[r.bh() & 7];
        const TextCell c =
            at.row < kTextRows && at.column < kTextColumns ? screen().cell(at.row, at.column) : TextCell{};
        r.ax = uint16_t(c.attribute << 8 | c.character);
        return true;
    }
    case 0x09: screen().write(cursors_[r.bh() & 7], r.al(), r.bl(), r.cx); return true;
    case 0x0A: screen().write(cursors_[r.bh() & 7], r.al(), std::nullopt, r.cx); return true;
    case 0x05: video_page_ = uint8_t(r.al() & 7); return true;
    case 0x0F:
        r.set_al(video_mode_);
        r.set_ah(video_columns_);
        r.set_bh(video_page_);
        return true;
    // The monochrome adapter has no character generator to load or ask (11h) and
    // no EGA information (12h leaves BL = 10h, which tells a program so).
    case 0x11:
    case 0x12: return true;
    case 0x13: write_string(r); return true;
    // Nor has it a light pen to read (04h: not triggered), a palette (0Bh) or
    // palette registers (10h): its BIOS leaves everything as it was.
    case 0x04: r.set_ah(0); return true;
    case 0x0B:
    case 0x10: return true;
    case 0x1A:  // the display combination: the monochrome adapter alone
        if (r.al() == 0x00) r.bx = kMonochromeDisplay;
        if (r.al() <= 0x01) r.set_al(kDisplayCombination);
        return true;
    default: return false;
    }
}

bool SimulatedPc::system_service(Registers& r) {
    if (r.al() == kAdapterSwitch && r.cx == 0 && r.bx <= 1) {
        adapter_graphics_ = r.bx == 0;
        return true;
    }
    return false;
}

}  // namespace cpt::platform
