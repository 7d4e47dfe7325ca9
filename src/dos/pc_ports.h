// The PC's devices behind the I/O ports that programs read for time and for
// the display's beam: the timer's counters (40h-43h), the system port B (61h)
// with its refresh bit, the monochrome adapter's status (3BAh) and its CRT
// controller's registers (3B4h/3B5h), the interrupt controller's mask (21h)
// and end of interrupt (20h), and the keyboard's byte and status (60h, 64h). All of them follow virtual
// time, so a program that waits on one of them goes on as on a PC, and the
// same program sees the same values on every host. Any other port reads all
// ones, as a floating bus does, and output to it goes nowhere.
#pragma once

#include <array>
#include <cstdint>

namespace cpt::dos {

class PcPorts {
public:
    // rate: instructions a virtual second; instant: virtual time in instructions.
    explicit PcPorts(uint64_t rate) : rate_(rate == 0 ? 1 : rate) {}

    uint8_t in(uint16_t port, uint64_t instant);
    void out(uint16_t port, uint8_t value, uint64_t instant);

    // The keyboard's byte as its interrupt (IRQ 1) is raised: port 60h gives it,
    // 64h shows it waiting until then, and IRQ 1 is in service until an end of
    // interrupt (20h to port 20h) or the BIOS's own handler ends it.
    void keyboard_sends(uint8_t byte) {
        keyboard_data_ = byte;
        keyboard_full_ = true;
        keyboard_in_service_ = true;
    }
    uint8_t keyboard_byte() const { return keyboard_data_; }
    bool keyboard_in_service() const { return keyboard_in_service_; }
    void end_keyboard_interrupt() { keyboard_in_service_ = false; }

private:
    struct Counter {
        uint16_t reload = 0;  // 0 counts 65,536
        uint16_t latched = 0;
        bool latch = false;
        bool high_next = false;  // of the two bytes of a 16-bit access, the high one comes next
        uint8_t access = 3;      // 1 low byte only, 2 high byte only, 3 low then high
    };

    // The timer's input clock pulses by an instant.
    uint64_t pulses(uint64_t instant) const;
    uint16_t count(int channel, uint64_t instant) const;
    uint8_t counter_byte(int channel, uint64_t instant);

    uint64_t rate_;
    std::array<Counter, 3> counters_{};
    uint8_t port_b_ = 0;
    uint8_t interrupt_mask_ = 0xB8;  // timer, keyboard and the slave's line open, as the BIOS leaves it
    uint8_t keyboard_data_ = 0;
    bool keyboard_full_ = false;
    bool keyboard_in_service_ = false;
    uint8_t crtc_index_ = 0;
    std::array<uint8_t, 32> crtc_{};
};

}  // namespace cpt::dos
