#include "app/graphs/ui/qtGraphSurface.h"

#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QColor ToQColor(GraphColour colour) {
  return QColor(graphRed(colour), graphGreen(colour), graphBlue(colour));
}

QtGraphSurface::QtGraphSurface(QPainter &painter, const QColor &background, const QFont &font)
    : painter_(painter), background_(background), metrics_(font, painter.device()) {
  painter_.setFont(font);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
  if (painter_.device() != nullptr) {
    pixelsPerUnit_ = painter_.device()->devicePixelRatioF();
  }
}

QPainter::CompositionMode QtGraphSurface::CompositionFor(std::int32_t drawMode) {
  switch (drawMode) {
  case 4: // the inverse of the pen
    return QPainter::RasterOp_NotSource;
  case 6: // invert what is there
    return QPainter::RasterOp_NotDestination;
  case 7: // xor
    return QPainter::RasterOp_SourceXorDestination;
  case 9: // mask: and
    return QPainter::RasterOp_SourceAndDestination;
  case 15: // merge: or
    return QPainter::RasterOp_SourceOrDestination;
  default: // 13 copy, and every mode without a counterpart
    return QPainter::CompositionMode_SourceOver;
  }
}

Qt::PenStyle QtGraphSurface::PenStyleFor(std::int32_t drawStyle) {
  switch (drawStyle) {
  case 1:
    return Qt::DashLine;
  case 2:
    return Qt::DotLine;
  case 3:
    return Qt::DashDotLine;
  case 4:
    return Qt::DashDotDotLine;
  case 5:
    return Qt::NoPen;
  default:
    return Qt::SolidLine;
  }
}

void QtGraphSurface::Clear() {
  const QPaintDevice *d = painter_.device();
  painter_.save();
  painter_.resetTransform();
  painter_.setClipping(false);
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.fillRect(QRectF(0, 0, d->width() / pixelsPerUnit_, d->height() / pixelsPerUnit_), background_);
  painter_.restore();
}

void QtGraphSurface::SetPen(const GraphPen &pen) {
  colour_ = ToQColor(pen.Color);
  // Wide pens get square ends, so the segments of a trace overlap at their joints.
  const int width = std::max(1, pen.DrawWidth);
  penWidth_ = width;
  solidPen_ = pen.DrawStyle == 0 || pen.DrawStyle == 6;
  QPen p(colour_, width, PenStyleFor(pen.DrawStyle), width > 1 ? Qt::SquareCap : Qt::FlatCap, Qt::BevelJoin);
  painter_.setPen(p);
  painter_.setCompositionMode(CompositionFor(pen.DrawMode));
}

void QtGraphSurface::DrawLine(double x1, double y1, double x2, double y2, GraphBox box) {
  switch (box) {
  case GraphBox::None:
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    return;
  case GraphBox::Outline:
    painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    return;
  case GraphBox::Filled:
    painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), colour_);
    return;
  }
}

void QtGraphSurface::DrawPolyline(std::span<const GraphPoint> points) {
  if (points.size() < 2) {
    return;
  }
  // One line per segment: the raster engine strokes a wide polyline as one
  // path, which costs some thirty times as much as its segments drawn alone.
  // A reduced trace is mostly upright strokes within one pixel column; those
  // are the rectangle a square pen sweeps, and filling it costs a quarter of
  // stroking it.
  segments_.clear();
  const double half = penWidth_ / 2.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const GraphPoint &a = points[i - 1];
    const GraphPoint &b = points[i];
    if (solidPen_ && std::fabs(b.X - a.X) * pixelsPerUnit_ <= 1.0) {
      painter_.fillRect(QRectF(QPointF(std::min(a.X, b.X) - half, std::min(a.Y, b.Y) - half),
                               QPointF(std::max(a.X, b.X) + half, std::max(a.Y, b.Y) + half)),
                        colour_);
    } else {
      segments_.push_back(QLineF(a.X, a.Y, b.X, b.Y));
    }
  }
  painter_.drawLines(segments_.constData(), static_cast<int>(segments_.size()));
}

void QtGraphSurface::SetPoint(double x, double y) { painter_.drawPoint(QPointF(x, y)); }

double QtGraphSurface::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(toQString(text)); }

double QtGraphSurface::TextHeight(std::string_view) { return metrics_.height(); }

void QtGraphSurface::PrintText(double x, double y, std::string_view text) {
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setPen(colour_);
  painter_.drawText(QPointF(x, y + metrics_.ascent()), toQString(text));
  painter_.restore();
}

} // namespace kv
