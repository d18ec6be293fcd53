#include "app/graphs/GraphClip.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

struct Ordered {
  double xlo, xhi, ylo, yhi;
};

Ordered ordered(const GraphBounds &b) {
  return {std::min(b.XMin, b.XMax), std::max(b.XMin, b.XMax), std::min(b.YMin, b.YMax),
          std::max(b.YMin, b.YMax)};
}

bool whollyOutside(const GraphSegment &s, const Ordered &o) {
  return (s.Y1 > o.yhi && s.Y2 > o.yhi) || (s.Y1 < o.ylo && s.Y2 < o.ylo) || (s.X1 < o.xlo && s.X2 < o.xlo) ||
         (s.X1 > o.xhi && s.X2 > o.xhi);
}

// Moves end (a, b) of the segment to a = edge, interpolating b along the
// segment to the other end (a2, b2).
void moveOnto(double &a, double &b, double a2, double b2, double edge) {
  if (a2 == a) {
    b = (b + b2) / 2.0;
  } else {
    b = b + (b2 - b) * (edge - a) / (a2 - a);
  }
  a = edge;
}

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

} // namespace

bool GraphBounds::contains(double x, double y) const {
  const Ordered o = ordered(*this);
  return x >= o.xlo && x <= o.xhi && y >= o.ylo && y <= o.yhi;
}

bool ClipSegment(GraphSegment &s, const GraphBounds &bounds) {
  const Ordered o = ordered(bounds);
  if (whollyOutside(s, o)) {
    return false;
  }
  const GraphSegment in = s;
  // x first: each end onto the x edge it lies beyond.
  if (s.X1 < o.xlo) {
    moveOnto(s.X1, s.Y1, in.X2, in.Y2, o.xlo);
  } else if (s.X1 > o.xhi) {
    moveOnto(s.X1, s.Y1, in.X2, in.Y2, o.xhi);
  }
  if (s.X2 < o.xlo) {
    moveOnto(s.X2, s.Y2, in.X1, in.Y1, o.xlo);
  } else if (s.X2 > o.xhi) {
    moveOnto(s.X2, s.Y2, in.X1, in.Y1, o.xhi);
  }
  // Then y, interpolating along the same line.
  const GraphSegment mid = s;
  if (s.Y1 < o.ylo) {
    moveOnto(s.Y1, s.X1, mid.Y2, mid.X2, o.ylo);
  } else if (s.Y1 > o.yhi) {
    moveOnto(s.Y1, s.X1, mid.Y2, mid.X2, o.yhi);
  }
  if (s.Y2 < o.ylo) {
    moveOnto(s.Y2, s.X2, mid.Y1, mid.X1, o.ylo);
  } else if (s.Y2 > o.yhi) {
    moveOnto(s.Y2, s.X2, mid.Y1, mid.X1, o.yhi);
  }
  // A segment that only passed a corner ends up beside the ranges.
  const double slack = 1e-9 * std::max(o.xhi - o.xlo, 1e-300);
  if (s.X1 < o.xlo - slack || s.X1 > o.xhi + slack || s.X2 < o.xlo - slack || s.X2 > o.xhi + slack) {
    return false;
  }
  if (!std::isfinite(s.X1) || !std::isfinite(s.Y1) || !std::isfinite(s.X2) || !std::isfinite(s.Y2)) {
    return false;
  }
  return true;
}

bool ClampSegment(GraphSegment &s, const GraphBounds &bounds, bool skipOutside) {
  const Ordered o = ordered(bounds);
  if (skipOutside && whollyOutside(s, o)) {
    return false;
  }
  s.X1 = clampTo(s.X1, o.xlo, o.xhi);
  s.X2 = clampTo(s.X2, o.xlo, o.xhi);
  s.Y1 = clampTo(s.Y1, o.ylo, o.yhi);
  s.Y2 = clampTo(s.Y2, o.ylo, o.yhi);
  return true;
}

} // namespace kv
