// The thick arc's integer arithmetic: its square root, the scaling of a ray's
// component onto a circle, and the x of a circle at a row.
#pragma once

#include <cstdint>

namespace cpt::shapes {

enum class ArcSide : uint8_t { Right, Left };

// Below this n, arc_sqrt's loop settles by itself (within 11 steps) on the
// y >= 1 with y * (y - 1) <= n < y * (y + 1): the square root rounded to the
// nearest, with arc_sqrt(0) = 1.
inline constexpr uint32_t kArcSqrtLimit = 32767u * 32768u;

// Newton's iteration from a first guess chosen by the magnitude of n, at most
// 14 steps, in 16-bit steps (the quotient's low 16 bits, the sum wrapping).
uint16_t arc_sqrt(uint32_t n);

// a * rho / len rounded to the nearest, halves away from zero. len >= 1.
int16_t arc_scale(int16_t a, int16_t rho, uint16_t len);

// The x of the circle of radius rho at row y (both relative to the centre):
// arc_sqrt(rho^2 - y^2), negated on the left side; 1 at the topmost and
// bottommost rows.
int16_t circle_x(int16_t y, int16_t rho, ArcSide side);

}  // namespace cpt::shapes
