// The drawing helper of the controls, on QPainter. It keeps the pixel rules the
// controls are laid out by: rectangles have exclusive right and bottom edges, a
// line stops one pixel short of its end point, text is measured and drawn with
// the font it is given, and gradients ramp colour channels linearly.
#pragma once

#include "controls/common/kvColour.h"
#include "controls/common/kvGradDirection.h"
#include "controls/common/kvPropertyStore.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace kv {

struct TextSize {
  int width = 0;
  int height = 0;
};

class cls_GDI {
public:
  explicit cls_GDI(QPainter &painter);

  QPainter &painter() { return painter_; }

  // A stored colour as drawn: plain values as they are, system colours (top bit
  // set) through the application palette.
  static QColor TranslateColour(kvColour colour);
  // The 24-bit value of a QColor (alpha dropped).
  static kvColour FromQColor(const QColor &colour);

  static QFont ToQFont(const FontSpec &spec);
  static FontSpec ToFontSpec(const QFont &font);
  // Width and height of a single line of text, as the layout measures it.
  static TextSize MeasureText(const QFont &font, const QString &text);

  void FillSolidRect(int left, int top, int right, int bottom, const QColor &colour);
  // Fills (left, top, right, bottom) from c1 to c2; c1 lies on the side or corner
  // named by direction (any value not listed behaves as ekvgd_BottomRight).
  void FillGradientRect(int left, int top, int right, int bottom, const QColor &c1, const QColor &c2,
                        std::int32_t direction);
  // Outline occupying columns left and right - 1 and rows top and bottom - 1;
  // wider pens grow inwards from there. The interior is left untouched.
  void DrawRectOutline(int left, int top, int right, int bottom, const QColor &colour, int width = 1);
  // From (x1, y1) up to but not including (x2, y2).
  void DrawLine(int x1, int y1, int x2, int y2, const QColor &colour, int width = 1);
  // The arrow mark (see arrowCorners): filled, and outlined when borderWidth > 0.
  void DrawArrow(int x, int y, int radius, int borderWidth, const QColor &border, const QColor &fill,
                 double angleDegrees);
  // Single line of text in the rectangle, with Qt alignment flags; no background.
  void DrawTextInRect(int left, int top, int right, int bottom, const QString &text, const QFont &font,
                      const QColor &colour, Qt::Alignment alignment);
  // Text whose top-left corner is at (x, y).
  void DrawTextAt(int x, int y, const QString &text, const QFont &font, const QColor &colour);

  // A copy of image in which every pixel of colour key is fully transparent, so
  // drawing it merges only the other pixels (a colour-keyed copy done once).
  static QImage KeyOutColour(QImage image, const QColor &key);

private:
  void fillInBands(const QRect &area, const QBrush &brush);

  QPainter &painter_;
};

} // namespace kv
