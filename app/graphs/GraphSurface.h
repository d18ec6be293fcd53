// What the graph engine draws on. Coordinates are in surface units (pixels of
// the picture, device-independent); the surface may have more device pixels per
// unit, which the engine uses to decide how finely a trace must be kept.
#pragma once

#include "app/graphs/GraphTypes.h"

#include <span>
#include <string_view>

namespace kv {

struct GraphPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const GraphPoint &) const = default;
};

enum class GraphBox { None, Outline, Filled };

class GraphSurface {
public:
  virtual ~GraphSurface() = default;

  // The surface's own clear command: the whole surface in its background colour.
  virtual void Clear() = 0;
  // Pen (and text colour) for what follows.
  virtual void SetPen(const GraphPen &pen) = 0;
  // A line from (x1, y1) to (x2, y2), or the box they span, outlined or filled.
  virtual void DrawLine(double x1, double y1, double x2, double y2, GraphBox box) = 0;
  // Connected lines through the points, in the current pen.
  virtual void DrawPolyline(std::span<const GraphPoint> points) = 0;
  virtual void SetPoint(double x, double y) = 0;
  virtual double TextWidth(std::string_view text) = 0;
  virtual double TextHeight(std::string_view text) = 0;
  // Text whose top-left corner is at (x, y), in the pen's colour.
  virtual void PrintText(double x, double y, std::string_view text) = 0;
  // Device pixels per surface unit along x.
  virtual double PixelsPerUnit() const { return 1.0; }
};

} // namespace kv
