// The flat look shared by the control libraries: gradient partners derived from
// one colour, rounded fills and borders aligned to the pixel grid (crisp at any
// device pixel ratio), the focus ring, pictures as stored bytes and the path
// shortening of labels.
#pragma once

#include "controls/common/cls_GDI.h"
#include "controls/common/kvControlBaseExport.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>

namespace kv {

// The far colour of a gradient that starts at base: saturation scaled by s and
// brightness moved towards white by 1 - 1/v (s = 1, v = 1 gives base itself).
KVCONTROLBASE_EXPORT QColor gradientPartner(const QColor &base, double s, double v);
// a at t = 0, b at t = 1.
KVCONTROLBASE_EXPORT QColor mixColour(const QColor &a, const QColor &b, double t);

// A brush running from c1 (on the side or corner named by an ekv_GradDirection)
// to c2 across rect.
KVCONTROLBASE_EXPORT QBrush gradientBrush(const QRectF &rect, const QColor &c1, const QColor &c2,
                                          std::int32_t direction);

// Fills rect (exclusive right/bottom, as everywhere in the controls) with a
// rounded outline of the given pen width; width 0 draws no outline. The outline
// lies inside rect.
KVCONTROLBASE_EXPORT void drawRoundedBox(QPainter &p, const QRect &rect, int radius, const QBrush &fill,
                                         const QColor &border, int borderWidth);
// A dotted-free, two-pixel focus ring just inside rect.
KVCONTROLBASE_EXPORT void drawFocusRing(QPainter &p, const QRect &rect, int radius, const QColor &colour);

// The look of a colour on a disabled control: most of the way to background.
KVCONTROLBASE_EXPORT QColor disabledColour(const QColor &colour, const QColor &background);

// Lays out a picture (drawn at width x height, or its own size where those are
// 0) and a text inside rect: the picture on the side named by pictureAlign (0
// left, 1 right, 2 top, 3 bottom, 4 centred behind the text), gap pixels from the
// text, the pair aligned by textFlags. Disabled pictures are drawn grey.
KVCONTROLBASE_EXPORT void drawPictureAndText(QPainter &p, const QRect &rect, const QImage &picture, int width,
                                             int height, int pictureAlign, int gap, const QString &text,
                                             const QFont &font, const QColor &colour, bool enabled,
                                             int textFlags);

// Pictures are stored as PNG bytes; an empty text is "no picture".
KVCONTROLBASE_EXPORT std::string encodePicture(const QImage &image);
KVCONTROLBASE_EXPORT QImage decodePicture(const std::string &bytes);

// Shortens a file path to fit width by replacing middle folders with "...",
// keeping the root and the file name; the file name is elided last.
KVCONTROLBASE_EXPORT QString shortenPath(const QString &path, const QFontMetrics &metrics, int width);

} // namespace kv
