// The edge walkers that fill a SpanTable: one point per step along an edge's
// longer axis (or per row of a circle edge), each handed to span_widen.
//
//   thick arc:  walk_edge_interpolated (straight edges), walk_circle_edges (both circle edges)
//   wide line:  walk_edge_stepped, walk_parallel_edges_stepped (its four sides)
#pragma once

#include <cstdint>

#include "cptdrv/shapes/arc_sqrt.h"
#include "cptdrv/shapes/point.h"
#include "cptdrv/shapes/span_table.h"

namespace cpt::shapes {

// The thick arc's straight edge from a to b, both relative to centre: the
// other coordinate by a division rounded with half the divisor added and the
// quotient truncated toward zero.
void walk_edge_interpolated(SpanTable& table, Point centre, Point a, Point b);

// The wide line's straight edge from a to b (absolute): Bresenham's walk with
// every point inserted, a diagonal walked one point a row.
void walk_edge_stepped(SpanTable& table, Point a, Point b);

// walk_edge_stepped from a1 to b1 and from a2 to b2, two edges of the same
// direction and length (b1 - a1 = b2 - a2), in one walk.
void walk_parallel_edges_stepped(SpanTable& table, Point a1, Point b1, Point a2, Point b2);

// The thick arc's circle edge of radius rho on the given side, one x a row for
// the rows ya..yb relative to centre (in either order): circle_x of each row.
void walk_circle_edge(SpanTable& table, Point centre, int16_t rho, ArcSide side, int16_t ya, int16_t yb);

// One circle edge of a ring: radius rho, rows ya..yb relative to the centre.
struct CircleEdge {
    int16_t rho, ya, yb;
};

// The table walk_circle_edge leaves for a, then b, on the same side: a row both
// edges reach is widened once by the two x together. Precondition: no edge
// has been walked into the table yet (as the rows are widened by min and
// max, the figure's other edges may follow in any order).
void walk_circle_edges(SpanTable& table, Point centre, ArcSide side, CircleEdge a, CircleEdge b);

}  // namespace cpt::shapes
