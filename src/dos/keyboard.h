// The BIOS keyboard: its buffer of key words in the BIOS data area, read and
// written through the head and tail pointers at 0040:001A/001C within the
// bounds at 0040:0080/0082, as a PC's BIOS keeps it (a program may look
// there or move the buffer), and the shift flags at 0040:0017/0018.
// Keys arrive by press() from the input events; int 16h reads them.
#pragma once

#include <cstdint>
#include <optional>

#include "cptdrv/dos/key_codes.h"
#include "cptdrv/platform/memory.h"
#include "cptdrv/platform/registers.h"

namespace cpt::dos {

class Keyboard {
public:
    explicit Keyboard(platform::Memory& memory) : memory_(memory) {}

    // The buffer empty at 0040:001E-003D, nothing held.
    void reset();

    // A key pressed: its word into the buffer (false when full: the BIOS beeps
    // and forgets it), its modifiers held until release_modifiers().
    bool press(const KeyStroke& key);
    void release_modifiers();
    // Ctrl+Break: the buffer emptied and 0000h put in it, 0040:0071 bit 7 set.
    void press_break();

    // The next word int 16h 10h (enhanced) or 00h would return, taking it
    // when take. 00h shows E0h characters as 00h and passes by (and takes)
    // the keys an 84-key keyboard has not.
    std::optional<uint16_t> next(bool enhanced, bool take);
    bool empty() const;
    uint8_t shift_flags() const;

    // int 16h 00h-02h, 05h, 10h-12h. A read from an empty buffer sets *waits and
    // leaves the registers as they were: the caller lets time pass and asks again.
    bool service(platform::Registers& regs, bool& waits);

private:
    uint16_t word(uint16_t offset) const;
    uint16_t advance(uint16_t offset) const;
    struct Bounds {
        uint16_t start, end;
    };
    // The buffer's start and end, or the default buffer's where they make none.
    Bounds bounds() const;
    bool reachable(uint16_t offset) const;
    // A key word at the buffer's tail; false when it is full.
    bool store(uint16_t code);

    platform::Memory& memory_;
};

}  // namespace cpt::dos
