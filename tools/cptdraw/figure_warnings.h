// Warnings about calls that draw nothing for a reason a script writer may not
// see: a figure while the clip window is still (0,0)-(0,0), a figure wholly
// outside the clip window, a figure dropped because it maps off the display.
// Each kind is reported once, at the end, with how many calls it took and the
// line of the first. Only figures whose extent follows from their arguments
// are looked at: lines, bus lines, rectangles, ovals, thick arcs, wide lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "cptdrv/host/host.h"
#include "cptdrv/script/script.h"

namespace cpt::cptdraw {

class FigureWarnings {
public:
    // Before each step, with the driver as it stands; after it, to see whether
    // a call that mapped off the display left the display as it was.
    void before(const script::Script& script, const script::Step& step, host::Host& host);
    void after(host::Host& host);
    void report(std::ostream& out, std::string_view script_name) const;

private:
    enum Kind { NoClipWindow, OutsideClipWindow, OffDisplay, kKinds };
    struct Count {
        size_t calls = 0;
        uint32_t first_line = 0;
    };
    void note(Kind kind, uint32_t line);

    std::array<Count, kKinds> counts_{};
    std::vector<uint8_t> display_before_;  // only while a call that may map off the display runs
    uint32_t pending_line_ = 0;
};

}  // namespace cpt::cptdraw
