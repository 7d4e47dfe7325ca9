// What the display shows at a moment: DisplayMemory while the adapter is in
// graphics, the character screen drawn with the console font while it is in
// text. Kept as a picture that changes only when what it shows does, so that
// the window is redrawn only then.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console_font.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::window {

class ShownScreen {
public:
    explicit ShownScreen(const ConsoleFont& font) : font_(font) {}

    // Brings the picture up to what pc shows; true when that changed it.
    bool update(const platform::SimulatedPc& pc);
    // 728 rows of 90 bytes, laid out as DisplayMemory.
    std::span<const uint8_t> picture() const { return picture_; }

private:
    enum class Mode : uint8_t { None, Graphics, Text };

    const ConsoleFont& font_;
    Mode mode_ = Mode::None;
    std::vector<uint8_t> picture_ = std::vector<uint8_t>(size_t(1) << 16);
    std::array<uint8_t, platform::kTextBytes> cells_{};
    platform::VideoCursor cursor_{};
};

}  // namespace cpt::window
