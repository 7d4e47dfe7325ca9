// A simulated PC: 1 MiB of memory, DOS memory and console services, the video
// BIOS, the display adapter's text/graphics switch and the interrupt flag.
// Every call is recorded so that tests and traces can show what was asked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/platform/dos_memory.h"
#include "cptdrv/platform/platform.h"
#include "cptdrv/platform/text_screen.h"

namespace cpt::platform {

struct PlatformCall {
    enum class Kind : uint8_t { Interrupt, MaskInterrupts, UnmaskInterrupts };
    Kind kind = Kind::Interrupt;
    uint8_t vector = 0;
    Registers in, out;
    bool supported = true;
};

// One line describing a recorded call, as `--trace` prints it.
std::string describe(const PlatformCall& call);

struct SimulatedPcConfig {
    uint16_t first_mcb = 0x0100;   // first memory-control block
    uint16_t memory_top = 0xA000;  // end of conventional memory (640 KiB)
    // Whether the character screen is the display's memory while the display
    // is in text, as on the PC that DOS programs run on. Off, it is a screen
    // of its own, and the display's memory holds only what is drawn there.
    bool text_in_display_memory = false;
};

inline constexpr uint16_t kMonochromeCursorLines = 0x0B0C;  // scan lines 11 to 12 of the 14

class SimulatedPc : public Platform {
public:
    explicit SimulatedPc(SimulatedPcConfig config = {});

    Memory& memory() override { return memory_; }
    const Memory& memory() const { return memory_; }
    void interrupt(uint8_t vector, Registers& regs) override;
    void mask_interrupts() override;
    void unmask_interrupts() override;

    DosMemory& dos() { return dos_; }
    const std::string& console() const { return console_; }
    // Forgets the console text so far, for a caller that has passed it on.
    void clear_console() { console_.clear(); }
    // The work the services did since the last call, in bytes and control
    // blocks handled: what an emulated program is charged for them.
    uint64_t take_work() { return std::exchange(work_, 0) + dos_.take_blocks_read(); }
    const std::vector<PlatformCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    bool interrupts_enabled() const { return interrupts_enabled_; }
    bool adapter_graphics() const { return adapter_graphics_; }
    uint8_t video_mode() const { return video_mode_; }
    uint8_t video_page() const { return video_page_; }
    uint8_t video_columns() const { return video_columns_; }
    VideoCursor cursor(uint8_t page) const { return cursors_[page & 7]; }
    // Start scan line high, end low, as int 10h 01h set it (bit 5 of the start hides it).
    uint16_t cursor_shape() const { return cursor_shape_; }
    // The cursor as a program put it by itself, where the BIOS keeps it in memory.
    void place_cursor(uint8_t page, VideoCursor at, uint16_t shape) {
        cursors_[page & 7] = at;
        cursor_shape_ = shape;
    }
    // What the character screen shows, and where its cursor is.
    // With text_in_display_memory, the character screen is the display's
    // memory while the display is in text. In graphics the video BIOS's text
    // goes to a screen of its own, so that it does not write into the bitmap,
    // and is gone once the display returns to text (which starts blank).
    const TextScreen& text_screen() const { return text_in_memory() ? text_ : own_text_; }
    VideoCursor text_cursor() const { return cursors_[video_page_]; }

protected:
    // Services of int 21h beyond those above may be added by a subclass; each
    // returns false for a function it does not provide.
    virtual bool dos_service(Registers& regs);
    virtual bool video_service(Registers& regs);
    virtual bool system_service(Registers& regs);
    // Any other vector: the BIOS's devices (keyboard, timer, mouse).
    virtual bool device_service(uint8_t /*vector*/, Registers& /*regs*/) { return false; }

    // DOS's console output: on to the console stream and onto the character
    // screen, a TAB as spaces to the next column of eight as DOS shows it.
    void console_write(const std::string& text);
    // The video BIOS's teletype output of one character (int 10h 0Eh).
    void teletype(uint8_t c);
    // int 10h 13h: a string written at a position, CR, LF, BS and BEL as teletype does.
    void write_string(Registers& r);
    void add_work(uint64_t units) { work_ += units; }

private:
    void record(PlatformCall call);

    Memory memory_;
    DosMemory dos_;
    std::string console_;
    uint64_t work_ = 0;
    std::vector<PlatformCall> calls_;
    bool interrupts_enabled_ = true;
    bool adapter_graphics_ = false;
    uint8_t video_mode_ = 7;  // monochrome text
    uint8_t video_page_ = 0;
    uint8_t video_columns_ = 80;
    std::array<VideoCursor, 8> cursors_{};
    uint16_t cursor_shape_ = kMonochromeCursorLines;
    bool text_in_memory() const { return text_in_display_memory_ && !adapter_graphics_; }
    TextScreen& screen() { return text_in_memory() ? text_ : own_text_; }
    bool text_in_display_memory_ = false;
    TextScreen text_{memory_.display().data()};  // in the display's memory
    TextScreen own_text_;
};

}  // namespace cpt::platform
