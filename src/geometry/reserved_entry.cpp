#include "cptdrv/geometry/reserved_entry.h"

namespace cpt::geometry {

void reserved_entry(driver::Driver&, uint16_t, uint16_t, uint16_t) {}

}  // namespace cpt::geometry
