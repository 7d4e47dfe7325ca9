// The simulated PC as a DOS program sees it: the services the driver uses,
// plus what a driver host needs of DOS to run at all: console output, the
// version, interrupt vectors, reading (and creating) files, loading an
// overlay and exiting. Everything else is refused and reported as such.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dos/dos_files.h"
#include "platform/simulated_pc.h"

namespace cpt::dos {

inline constexpr uint8_t kDosVersionMajor = 3;
inline constexpr uint8_t kDosVersionMinor = 30;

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

protected:
    bool dos_service(platform::Registers& regs) override;
    bool video_service(platform::Registers& regs) override;

private:
    std::string read_asciiz(platform::FarPtr p);
    bool load_overlay(platform::Registers& regs);
    void fail(platform::Registers& regs, uint16_t error);

    DosFiles files_;
    std::optional<uint8_t> exit_code_;
    std::function<void(const OverlayLoad&)> on_overlay_;
};

}  // namespace cpt::dos
