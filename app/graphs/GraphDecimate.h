// Reduction of a dense trace before it is drawn: consecutive points that fall
// into the same pixel column are replaced by their lowest and highest point,
// in the order they came. What a column shows (the vertical extent of the
// trace in it) is unchanged, while a trace of many thousand points shrinks to
// about two points per column. Runs of points beyond either end of the x range
// keep only their first and last point, which are all the clipping needs.
#pragma once

#include "app/graphs/GraphSurface.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kv {

// A point with non-finite coordinates in the output marks a gap: the line is
// lifted there. Input points with a non-finite x or y make such gaps.
inline bool IsGraphGap(const GraphPoint &p) { return !(p.X == p.X) || !(p.Y == p.Y); }

// Reduces points first..last (inclusive) of xs/ys, in data coordinates, for an
// x range xMin..xMax spread over `columns` pixel columns. `out` is replaced.
void DecimateMinMax(std::span<const double> xs, std::span<const double> ys, std::size_t first,
                    std::size_t last, double xMin, double xMax, double columns, std::vector<GraphPoint> &out);

} // namespace kv
