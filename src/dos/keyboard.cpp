#include "cptdrv/dos/keyboard.h"

#include "cptdrv/dos/bios_data_area.h"

namespace cpt::dos {

namespace {

constexpr uint8_t kBreakPressed = 0x80;
constexpr uint8_t kShiftMask = bda::kLeftShift | bda::kRightShift | bda::kCtrl | bda::kAlt;

}  // namespace

uint16_t Keyboard::word(uint16_t offset) const { return memory_.read16(bda::at(offset)); }

void Keyboard::reset() {
    memory_.write16(bda::at(bda::kBufferStart), bda::kBufferDefault);
    memory_.write16(bda::at(bda::kBufferEnd), bda::kBufferDefaultEnd);
    memory_.write16(bda::at(bda::kBufferHead), bda::kBufferDefault);
    memory_.write16(bda::at(bda::kBufferTail), bda::kBufferDefault);
    memory_.write8(bda::at(bda::kShiftFlags), 0);
    memory_.write8(bda::at(bda::kShiftFlags2), 0);
}

// The offset after one in the buffer, wrapping at its end. A program that set
// bounds that make no sense (an end at or before the start, an odd length)
// gets the default buffer's wrap instead of a walk through memory.
Keyboard::Bounds Keyboard::bounds() const {
    const uint16_t start = word(bda::kBufferStart), end = word(bda::kBufferEnd);
    if (end <= start || ((end - start) & 1) || end - start < 4) return {bda::kBufferDefault, bda::kBufferDefaultEnd};
    return {start, end};
}

uint16_t Keyboard::advance(uint16_t offset) const {
    const auto [start, end] = bounds();
    const uint16_t next = uint16_t(offset + 2);
    return next >= end || next < start ? start : next;
}

// Whether the walk from the head comes to offset: a word of the buffer. A
// tail a program moved anywhere else is never reached, and the buffer then
// holds nothing to read.
bool Keyboard::reachable(uint16_t offset) const {
    const auto [start, end] = bounds();
    return offset >= start && offset < end && ((offset - start) & 1) == 0;
}

bool Keyboard::empty() const { return word(bda::kBufferHead) == word(bda::kBufferTail); }

bool Keyboard::press(const KeyStroke& key) {
    const uint8_t flags = memory_.read8(bda::at(bda::kShiftFlags));
    memory_.write8(bda::at(bda::kShiftFlags), uint8_t((flags & ~kShiftMask) | (key.shift & kShiftMask)));
    return store(key.code);
}

bool Keyboard::store(uint16_t code) {
    const uint16_t tail = word(bda::kBufferTail), next = advance(tail);
    if (next == word(bda::kBufferHead)) return false;
    memory_.write16(bda::at(tail), code);
    memory_.write16(bda::at(bda::kBufferTail), next);
    return true;
}

void Keyboard::release_modifiers() {
    const platform::FarPtr at = bda::at(bda::kShiftFlags);
    memory_.write8(at, uint8_t(memory_.read8(at) & ~kShiftMask));
}

void Keyboard::press_break() {
    memory_.write16(bda::at(bda::kBufferHead), word(bda::kBufferTail));
    const platform::FarPtr flag = bda::at(bda::kBreakFlag);
    memory_.write8(flag, uint8_t(memory_.read8(flag) | kBreakPressed));
    press({kBreakCode, bda::kCtrl, "Ctrl+Break"});
}

std::optional<uint16_t> Keyboard::next(bool enhanced, bool take) {
    if (!reachable(word(bda::kBufferTail))) return std::nullopt;
    for (;;) {
        const uint16_t head = word(bda::kBufferHead);
        if (head == word(bda::kBufferTail)) return std::nullopt;
        uint16_t code = word(head);
        const bool skip = !enhanced && is_enhanced_only(code);
        if (take || skip) memory_.write16(bda::at(bda::kBufferHead), advance(head));
        if (skip) continue;
        if (!enhanced && (code & 0xFF) == 0xE0 && (code >> 8) != 0) code &= 0xFF00;
        return code;
    }
}

uint8_t Keyboard::shift_flags() const { return memory_.read8(bda::at(bda::kShiftFlags)); }

bool Keyboard::service(platform::Registers& r, bool& waits) {
    const bool enhanced = r.ah() >= 0x10;
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        if (const std::optional<uint16_t> code = next(enhanced, true)) {
            r.ax = *code;
        } else {
            waits = true;
        }
        return true;
    case 0x01:
    case 0x11:
        if (const std::optional<uint16_t> code = next(enhanced, false)) {
            r.ax = *code;
            r.zero = false;
        } else {
            r.zero = true;
        }
        return true;
    case 0x02: r.set_al(shift_flags()); return true;
    case 0x05: r.set_al(store(r.cx) ? 0 : 1); return true;  // a key word as if typed; AL = 1: the buffer is full
    case 0x12:
        r.set_al(shift_flags());
        r.set_ah(memory_.read8(bda::at(bda::kShiftFlags2)));
        return true;
    default: return false;
    }
}

}  // namespace cpt::dos
