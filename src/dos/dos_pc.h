// The simulated PC as a DOS program sees it: the services the driver uses,
// plus what a driver host needs of DOS to run at all: console output, the
// version, interrupt vectors, reading (and creating) files, loading an
// overlay and exiting. Everything else is refused and reported as such.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dos/console_input.h"
#include "dos/dos_files.h"
#include "dos/keyboard.h"
#include "dos/mouse.h"
#include "dos/virtual_clock.h"
#include "platform/simulated_pc.h"

namespace cpt::dos {

inline constexpr uint8_t kDosVersionMajor = 3;
inline constexpr uint8_t kDosVersionMinor = 30;

inline constexpr uint8_t kTimerVector = 0x08;     // the timer's interrupt, 18.2 times a second
inline constexpr uint8_t kKeyboardVector = 0x16;
inline constexpr uint8_t kTimeVector = 0x1A;
inline constexpr uint8_t kBreakVector = 0x1B;     // Ctrl-Break, called by the BIOS
inline constexpr uint8_t kUserTickVector = 0x1C;  // called by int 08h at every tick
inline constexpr uint8_t kCtrlCVector = 0x23;     // Ctrl-C, called by DOS
inline constexpr uint8_t kMouseVector = 0x33;

// An overlay just loaded by 4B03h: where, how big, and from which file.
struct OverlayLoad {
    uint16_t segment = 0;
    uint32_t image_bytes = 0;
    bool is_driver = false;  // the file offered as CPT9000.DRV
};

class DosPc : public platform::SimulatedPc {
public:
    DosPc(DosFiles files, platform::SimulatedPcConfig config = {});

    DosFiles& files() { return files_; }

    // Set by 4Ch, 00h and int 20h.
    std::optional<uint8_t> exit_code() const { return exit_code_; }
    void set_overlay_listener(std::function<void(const OverlayLoad&)> listener) { on_overlay_ = std::move(listener); }

    // The exit of int 20h, which is no DOS function of int 21h.
    void terminate(uint8_t code) { exit_code_ = code; }

    // The devices: keyboard (int 16h) and DOS console input, mouse (int 33h),
    // timer and clock (int 08h, 1Ah; DOS 2Ah, 2Ch).
    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }
    const Mouse& mouse() const { return mouse_; }
    ConsoleInput& console_input() { return console_input_; }
    VirtualClock& clock() { return clock_; }
    const VirtualClock& clock() const { return clock_; }
    // A new clock; the BIOS tick count set to its start.
    void set_clock(const VirtualClock& clock);
    // One timer tick in the BIOS data area, as int 08h counts it.
    void bios_tick();

    // What the last service left owed, asked once by the Machine.
    enum class Owed : uint8_t {
        Nothing,
        KeyWait,   // it waits for a key: ask again once time has passed
        Break,     // Ctrl-C: int 23h, then the function again
    };
    Owed take_owed() { return std::exchange(owed_, Owed::Nothing); }

protected:
    bool dos_service(platform::Registers& regs) override;
    bool video_service(platform::Registers& regs) override;
    bool device_service(uint8_t vector, platform::Registers& regs) override;

private:
    std::string read_asciiz(platform::FarPtr p);
    bool load_overlay(platform::Registers& regs);
    void fail(platform::Registers& regs, uint16_t error);
    bool console_input(platform::Registers& regs);
    bool time_service(platform::Registers& regs);

    DosFiles files_;
    std::optional<uint8_t> exit_code_;
    std::function<void(const OverlayLoad&)> on_overlay_;
    VirtualClock clock_;
    Keyboard keyboard_;
    Mouse mouse_;
    ConsoleInput console_input_;
    Owed owed_ = Owed::Nothing;
};

}  // namespace cpt::dos
