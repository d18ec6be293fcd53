// The graph engine's drawing surface on a QPainter. Lines are drawn without
// antialiasing and, like the picture's own lines, leave out their last pixel; pen widths and text are
// in device-independent units, so a picture at 200 % is drawn with twice the
// device pixels and the engine keeps traces that much finer.
#pragma once

#include "app/graphs/GraphSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QLineF>
#include <QVector>

namespace kv {

QColor ToQColor(GraphColour colour);

class QtGraphSurface : public GraphSurface {
public:
  // `background` is what Clear() fills the painter's device with.
  QtGraphSurface(QPainter &painter, const QColor &background, const QFont &font);

  void Clear() override;
  void SetPen(const GraphPen &pen) override;
  void DrawLine(double x1, double y1, double x2, double y2, GraphBox box) override;
  void DrawPolyline(std::span<const GraphPoint> points) override;
  void SetPoint(double x, double y) override;
  double TextWidth(std::string_view text) override;
  double TextHeight(std::string_view text) override;
  void PrintText(double x, double y, std::string_view text) override;
  double PixelsPerUnit() const override { return pixelsPerUnit_; }

  // The raster operation of a draw mode (13 copy, 15 merge, 7 xor …).
  static QPainter::CompositionMode CompositionFor(std::int32_t drawMode);
  static Qt::PenStyle PenStyleFor(std::int32_t drawStyle);

private:
  QPainter &painter_;
  QColor background_;
  QFontMetricsF metrics_;
  QColor colour_;
  double pixelsPerUnit_ = 1.0;
  QVector<QLineF> segments_;
  int penWidth_ = 1;
  bool solidPen_ = true;
};

} // namespace kv
