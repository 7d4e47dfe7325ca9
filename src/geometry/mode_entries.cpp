#include "cptdrv/geometry/mode_entries.h"

namespace cpt::geometry {

namespace {

// Interrupts are masked while the table changes, and unmasked after whatever
// their state before.
void switch_mode(driver::Driver& d, raster::RasterMode mode) {
    d.platform.mask_interrupts();
    d.raster = &raster::raster_ops(mode);
    d.platform.unmask_interrupts();
}

}  // namespace

void set_xor_mode(driver::Driver& d) { switch_mode(d, raster::RasterMode::Xor); }
void set_or_mode(driver::Driver& d) { switch_mode(d, raster::RasterMode::Or); }

}  // namespace cpt::geometry
