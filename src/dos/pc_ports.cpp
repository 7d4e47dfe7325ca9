#include "cptdrv/dos/pc_ports.h"

#include "cptdrv/dos/virtual_clock.h"

namespace cpt::dos {

namespace {

constexpr uint8_t kFloating = 0xFF;

// The monochrome adapter's beam: 18,432 lines a second, 370 lines a frame
// (about 50 frames a second), the last 16 of them the vertical retrace, and
// the last eighth of each line its horizontal retrace. In timer pulses.
constexpr uint64_t kPulsesPerLine = 65;  // 1,193,182 / 18,432, rounded
constexpr uint64_t kLinesPerFrame = 370;
constexpr uint64_t kRetraceLines = 16;
constexpr uint8_t kHorizontalRetrace = 0x01, kVideo = 0x08, kNotVerticalRetrace = 0x80;

// Port B's refresh request toggles every 15 microseconds or so: 18 pulses.
constexpr uint64_t kRefreshPulses = 18;
constexpr uint8_t kRefreshBit = 0x10;

constexpr uint8_t kKeyboardReady = 0x1C;  // input buffer empty, self-test passed, not inhibited
constexpr uint8_t kOutputFull = 0x01;     // a byte waits at 60h
constexpr uint8_t kEndOfInterrupt = 0x20;

}  // namespace

uint64_t PcPorts::pulses(uint64_t instant) const {
    // Wide enough for a year of virtual time at the fastest pace.
    return uint64_t((unsigned __int128)instant * kTimerHz / rate_);
}

// Counting down by one a pulse from its reload value, as in mode 2.
uint16_t PcPorts::count(int channel, uint64_t instant) const {
    const uint64_t period = counters_[channel].reload == 0 ? 65536 : counters_[channel].reload;
    return uint16_t(period - pulses(instant) % period);
}

uint8_t PcPorts::counter_byte(int channel, uint64_t instant) {
    Counter& c = counters_[channel];
    const uint16_t value = c.latch ? c.latched : count(channel, instant);
    bool high = c.access == 2;
    if (c.access == 3) {
        high = c.high_next;
        c.high_next = !c.high_next;
    }
    if (c.latch && (c.access != 3 || !c.high_next)) c.latch = false;  // both bytes of the latch read
    return uint8_t(high ? value >> 8 : value);
}

uint8_t PcPorts::in(uint16_t port, uint64_t instant) {
    switch (port) {
    case 0x40:
    case 0x41:
    case 0x42: return counter_byte(port - 0x40, instant);
    case 0x21: return interrupt_mask_;
    case 0x61: {
        const bool refresh = (pulses(instant) / kRefreshPulses) & 1;
        return uint8_t((port_b_ & 0x0F) | (refresh ? kRefreshBit : 0));
    }
    case 0x60: keyboard_full_ = false; return keyboard_data_;
    case 0x64: return uint8_t(kKeyboardReady | (keyboard_full_ ? kOutputFull : 0));
    case 0x3B5: return crtc_[crtc_index_ & 0x1F];
    case 0x3BA: {
        const uint64_t p = pulses(instant);
        const uint64_t in_line = p % kPulsesPerLine, line = p / kPulsesPerLine % kLinesPerFrame;
        const bool vertical = line >= kLinesPerFrame - kRetraceLines;
        const bool retrace = vertical || in_line >= kPulsesPerLine - kPulsesPerLine / 8;
        return uint8_t(0x70 | (retrace ? kHorizontalRetrace : kVideo) | (vertical ? 0 : kNotVerticalRetrace));
    }
    default: return kFloating;
    }
}

void PcPorts::out(uint16_t port, uint8_t value, uint64_t instant) {
    switch (port) {
    case 0x40:
    case 0x41:
    case 0x42: {
        Counter& c = counters_[port - 0x40];
        if (c.access != 3) {  // one byte: the other is 0
            c.reload = c.access == 2 ? uint16_t(value << 8) : value;
            return;
        }
        c.reload = c.high_next ? uint16_t((c.reload & 0x00FF) | value << 8) : uint16_t((c.reload & 0xFF00) | value);
        c.high_next = !c.high_next;
        return;
    }
    case 0x43: {
        const int channel = value >> 6;
        if (channel == 3) return;  // read-back: not on the PC's 8253
        Counter& c = counters_[channel];
        const uint8_t access = (value >> 4) & 3;
        if (access == 0) {  // latch the count
            c.latched = count(channel, instant);
            c.latch = true;
            c.high_next = false;
            return;
        }
        c.access = access;
        c.high_next = false;
        c.latch = false;
        return;
    }
    case 0x20:
        if (value == kEndOfInterrupt) keyboard_in_service_ = false;  // the timer's needs none here
        return;
    case 0x21: interrupt_mask_ = value; return;
    case 0x61: port_b_ = value; return;
    case 0x3B4: crtc_index_ = value; return;
    case 0x3B5: crtc_[crtc_index_ & 0x1F] = value; return;
    default: return;
    }
}

}  // namespace cpt::dos
