#include "controls/common/cls_GDI.h"

#include "controls/common/kvDrawMath.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPalette>
#include <QPolygon>

#include <algorithm>
#include <array>

namespace kv {

namespace {

// System colour indexes and the palette entries that play their part here.
QColor systemColour(int index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
  case 5:  // window
  case 24: // tool-tip background
    return pal.color(index == 24 ? QPalette::ToolTipBase : QPalette::Base);
  case 8:  // window text
  case 7:  // menu text
  case 9:  // caption text
  case 23: // tool-tip text
    return pal.color(index == 23 ? QPalette::ToolTipText : QPalette::Text);
  case 13: // highlight
    return pal.color(QPalette::Highlight);
  case 14: // highlight text
    return pal.color(QPalette::HighlightedText);
  case 17: // grey text
    return pal.color(QPalette::Disabled, QPalette::Text);
  case 18: // button text
    return pal.color(QPalette::ButtonText);
  case 16: // 3-D shadow
    return pal.color(QPalette::Mid);
  case 21: // 3-D dark shadow
    return pal.color(QPalette::Shadow);
  case 20: // 3-D highlight
    return pal.color(QPalette::Light);
  case 22: // 3-D light
    return pal.color(QPalette::Midlight);
  case 6: // window frame
    return pal.color(QPalette::Dark);
  default: // button face, menu, desktop and the rest
    return pal.color(QPalette::Button);
  }
}

QLinearGradient ramp(double x1, double y1, double x2, double y2, const QColor &from, const QColor &to) {
  QLinearGradient g(x1, y1, x2, y2);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  return g;
}

} // namespace

cls_GDI::cls_GDI(QPainter &painter) : painter_(painter) {}

QColor cls_GDI::TranslateColour(kvColour colour) {
  if (isSystemColour(colour)) {
    return systemColour(static_cast<int>(colour & 0xFF));
  }
  return QColor(kvRed(colour), kvGreen(colour), kvBlue(colour));
}

kvColour cls_GDI::FromQColor(const QColor &colour) {
  return kvRGB(colour.red(), colour.green(), colour.blue());
}

QFont cls_GDI::ToQFont(const FontSpec &spec) {
  QFont font(QString::fromStdString(spec.name));
  font.setPointSizeF(spec.size > 0 ? spec.size : 8.0);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setStrikeOut(spec.strikethrough);
  return font;
}

FontSpec cls_GDI::ToFontSpec(const QFont &font) {
  FontSpec spec;
  spec.name = font.family().toStdString();
  spec.size = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
  spec.bold = font.bold();
  spec.italic = font.italic();
  spec.underline = font.underline();
  spec.strikethrough = font.strikeOut();
  return spec;
}

TextSize cls_GDI::MeasureText(const QFont &font, const QString &text) {
  const QFontMetrics fm(font);
  return {fm.horizontalAdvance(text), fm.height()};
}

void cls_GDI::FillSolidRect(int left, int top, int right, int bottom, const QColor &colour) {
  if (right <= left || bottom <= top) {
    return;
  }
  painter_.fillRect(left, top, right - left, bottom - top, colour);
}

// Qt's raster engine hands a gradient fill of more than 95 rows to its thread
// pool and waits for it. For a meter column of a few hundred pixels the thread
// wake-ups cost more than the fill, several times per frame, so tall fills go
// in bands short enough to be painted on this thread. The gradient is set in
// the whole rectangle's coordinates, so the pixels are the same.
void cls_GDI::fillInBands(const QRect &area, const QBrush &brush) {
  constexpr int kBandRows = 64;
  for (int y = area.top(); y <= area.bottom(); y += kBandRows) {
    painter_.fillRect(QRect(area.left(), y, area.width(), std::min(kBandRows, area.bottom() + 1 - y)), brush);
  }
}

void cls_GDI::FillGradientRect(int left, int top, int right, int bottom, const QColor &c1, const QColor &c2,
                               std::int32_t direction) {
  if (right <= left || bottom <= top) {
    return;
  }
  if (c1 == c2) {
    FillSolidRect(left, top, right, bottom, c1);
    return;
  }
  // Pixel x takes the colour at (x - left) / (right - left) of the ramp; the
  // gradient is sampled at pixel centres, hence the half-pixel shift.
  const double l = left + 0.5;
  const double r = right + 0.5;
  const double t = top + 0.5;
  const double b = bottom + 0.5;
  const QRect all(left, top, right - left, bottom - top);
  switch (direction) {
  case ekvgd_Left:
    fillInBands(all, ramp(l, 0, r, 0, c1, c2));
    return;
  case ekvgd_Right:
    fillInBands(all, ramp(l, 0, r, 0, c2, c1));
    return;
  case ekvgd_Top:
    fillInBands(all, ramp(0, t, 0, b, c1, c2));
    return;
  case ekvgd_Bottom:
    fillInBands(all, ramp(0, t, 0, b, c2, c1));
    return;
  default:
    break;
  }
  // Corner gradients are two triangles. In each, the weight of the corner colour
  // is zero along the triangle's side opposite that corner, which is a vertical
  // or horizontal edge of the rectangle, so each triangle is a plain ramp. The
  // whole rectangle takes the first triangle's ramp, the second triangle is
  // painted over it.
  QLinearGradient first;
  QLinearGradient second;
  QPolygon secondTriangle;
  switch (direction) {
  case ekvgd_TopLeft:                 // diagonal top-left to bottom-right; c1 at top-left
    first = ramp(l, 0, r, 0, c1, c2); // upper-right triangle
    second = ramp(0, t, 0, b, c1, c2);
    secondTriangle << QPoint(left, top) << QPoint(left, bottom) << QPoint(right, bottom);
    break;
  case ekvgd_BottomLeft:              // diagonal top-right to bottom-left; c1 at bottom-left
    first = ramp(0, t, 0, b, c2, c1); // upper-left triangle
    second = ramp(l, 0, r, 0, c1, c2);
    secondTriangle << QPoint(right, top) << QPoint(right, bottom) << QPoint(left, bottom);
    break;
  case ekvgd_TopRight:                // diagonal top-right to bottom-left; c1 at top-right
    first = ramp(l, 0, r, 0, c2, c1); // upper-left triangle
    second = ramp(0, t, 0, b, c1, c2);
    secondTriangle << QPoint(right, top) << QPoint(right, bottom) << QPoint(left, bottom);
    break;
  default: // ekvgd_BottomRight and unknown values: diagonal top-left to bottom-right
    first = ramp(0, t, 0, b, c2, c1); // upper-right triangle
    second = ramp(l, 0, r, 0, c2, c1);
    secondTriangle << QPoint(left, top) << QPoint(left, bottom) << QPoint(right, bottom);
    break;
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setClipRect(all, Qt::IntersectClip);
  painter_.fillRect(all, first);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(second);
  painter_.drawPolygon(secondTriangle);
  painter_.restore();
}

void cls_GDI::DrawRectOutline(int left, int top, int right, int bottom, const QColor &colour, int width) {
  if (width <= 0) {
    return;
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
  painter_.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  for (int i = 0; i < width; ++i) {
    const int l = left + i;
    const int t = top + i;
    const int r = right - 1 - i;
    const int b = bottom - 1 - i;
    if (r < l || b < t) {
      break;
    }
    if (r == l || b == t) {
      painter_.drawLine(l, t, r, b);
    } else {
      painter_.drawRect(l, t, r - l, b - t);
    }
  }
  painter_.restore();
}

void cls_GDI::DrawLine(int x1, int y1, int x2, int y2, const QColor &colour, int width) {
  if (x1 == x2 && y1 == y2) {
    return;
  }
  // Step the end point back by one pixel along the longer axis.
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  int ex = x2;
  int ey = y2;
  if (std::abs(dx) >= std::abs(dy)) {
    ex -= dx > 0 ? 1 : -1;
    ey = y1 + static_cast<int>(std::lround(static_cast<double>(dy) * (ex - x1) / dx));
  } else {
    ey -= dy > 0 ? 1 : -1;
    ex = x1 + static_cast<int>(std::lround(static_cast<double>(dx) * (ey - y1) / dy));
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  if (width <= 1) {
    painter_.setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap));
    painter_.drawLine(x1, y1, ex, ey);
  } else {
    // A wide line is centred on the thin one.
    painter_.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
    const QPointF shift = (width % 2 == 0) ? QPointF(0.5, 0.5) : QPointF(0, 0);
    painter_.drawLine(QPointF(x1, y1) + QPointF(0.5, 0.5) - shift,
                      QPointF(ex, ey) + QPointF(0.5, 0.5) - shift);
  }
  painter_.restore();
}

void cls_GDI::DrawArrow(int x, int y, int radius, int borderWidth, const QColor &border, const QColor &fill,
                        double angleDegrees) {
  std::array<PixelPoint, 3> corners;
  if (!arrowCorners(x, y, radius, angleDegrees, corners)) {
    return;
  }
  QPolygon polygon;
  for (const auto &c : corners) {
    polygon << QPoint(c.x, c.y);
  }
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(fill);
  if (borderWidth > 0) {
    painter_.setPen(QPen(border, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  } else {
    painter_.setPen(Qt::NoPen);
  }
  painter_.drawPolygon(polygon);
  painter_.restore();
}

void cls_GDI::DrawTextInRect(int left, int top, int right, int bottom, const QString &text, const QFont &font,
                             const QColor &colour, Qt::Alignment alignment) {
  painter_.save();
  painter_.setFont(font);
  painter_.setPen(colour);
  painter_.drawText(QRect(left, top, right - left, bottom - top),
                    static_cast<int>(alignment) | Qt::TextSingleLine, text);
  painter_.restore();
}

void cls_GDI::DrawTextAt(int x, int y, const QString &text, const QFont &font, const QColor &colour) {
  painter_.save();
  painter_.setFont(font);
  painter_.setPen(colour);
  const QFontMetrics fm(font);
  painter_.drawText(x, y + fm.ascent(), text);
  painter_.restore();
}

QImage cls_GDI::KeyOutColour(QImage image, const QColor &key) {
  // An opaque premultiplied pixel holds its colour unchanged, so the key is
  // compared there directly.
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  const QRgb opaqueKey = 0xFF000000u | (key.rgb() & 0x00FFFFFFu);
  const int w = image.width();
  const int h = image.height();
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (line[x] == opaqueKey) {
        line[x] = 0;
      }
    }
  }
  return image;
}

} // namespace kv
