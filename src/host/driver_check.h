// Whether a file is a driver image this host can run: an MZ executable whose
// image proper starts with the near jump to the load routine and holds the
// EntryTable at its place, every slot leading to its routine's thunk.
#pragma once

#include <cstdint>
#include <span>

namespace cpt::host {

// Throws ImageError naming the first thing that is wrong.
void check_driver_image(std::span<const uint8_t> file);

}  // namespace cpt::host
