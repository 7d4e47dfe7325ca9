#include "raster/mode_entries.h"

namespace cpt::raster {

namespace {

// Interrupts are masked while the table changes, and unmasked after whatever
// their state before.
void switch_mode(driver::Driver& d, RasterMode mode) {
    d.platform.mask_interrupts();
    d.raster = &raster_ops(mode);
    d.platform.unmask_interrupts();
}

}  // namespace

void set_xor_mode(driver::Driver& d) { switch_mode(d, RasterMode::Xor); }
void set_or_mode(driver::Driver& d) { switch_mode(d, RasterMode::Or); }

}  // namespace cpt::raster
