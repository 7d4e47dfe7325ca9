// Loads the driver in process, fills a rectangle and prints the first display bytes.
#include <cstdio>
#include <vector>

#include "frame/driver_image.h"
#include "frame/entry_table.h"
#include "host/host.h"
#include "platform/simulated_pc.h"

int main() {
    cpt::platform::SimulatedPc pc;
    cpt::host::Host host(pc, cpt::frame::build_driver_image());
    host.load(0xA55A);
    const std::vector<uint16_t> clip{0, 0, 719, 727}, rect{0, 0, 11, 0};
    host.call(cpt::frame::slot_by_name("set_clip").value(), clip);
    host.call(cpt::frame::slot_by_name("fill_rect").value(), rect);
    std::printf("%02X %02X %02X\n", pc.memory().display()[0], pc.memory().display()[1], pc.memory().display()[2]);
    return 0;
}
