// Clipping of series segments to the ranges shown, in data coordinates (log
// axes already turned into logarithms).
#pragma once

namespace kv {

struct GraphSegment {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const GraphSegment &) const = default;
};

// The shown ranges; either end of a range may be the larger one.
struct GraphBounds {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  bool contains(double x, double y) const;
};

// Lines: a segment wholly above, below, left or right of the ranges is
// skipped (false); otherwise each end outside a range is moved onto that
// range's edge and its other coordinate interpolated along the segment (the
// midpoint of the two values when the segment runs parallel to that edge). A
// segment that passes a corner of the ranges without crossing them is also
// skipped, rather than drawn as a stray piece outside.
bool ClipSegment(GraphSegment &segment, const GraphBounds &bounds);

// Steps, bars and range marks: skipped like lines when wholly beyond one
// side (if `skipOutside`), otherwise each coordinate is only clamped into its
// range.
bool ClampSegment(GraphSegment &segment, const GraphBounds &bounds, bool skipOutside);

} // namespace kv
