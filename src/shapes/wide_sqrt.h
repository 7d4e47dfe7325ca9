// The wide line's integer square root of its squared length.
#pragma once

#include <cstdint>

namespace cpt::shapes {

// Newton's iteration from the first guess g, at most 8 steps, each quotient
// rounded up when twice its remainder reaches the divisor; the result is >= 1.
// Started from the longer component of a vector, it gives the root rounded
// down or one more than that.
//
// The steps are worked in 32 bits. Where they stay below 16 bits, which they
// do while the longer component is at most 21846, that is the same as 16-bit
// steps; beyond, 16-bit steps would wrap and lose the root, and these keep it.
uint16_t wide_sqrt(uint32_t s, uint16_t g);

}  // namespace cpt::shapes
