/*
 * Painting helpers the controls share: colour arithmetic, gradient brushes chosen by
 * ekv_GradDirection, rounded boxes and focus rings, layout of a picture with its caption, PNG
 * round-tripping of pictures through byte strings, and path shortening to a pixel width.
 * drawRoundedBox wraps its painter changes in save and restore, but drawPictureAndText leaves the
 * caption's font and pen set on the painter.
 */
#include "controls/common/kvStyle.h"

#include "controls/common/cls_GDI.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

namespace kv {

// Keeps hue and alpha, multiplies saturation by s, and moves value toward white by 1 - 1/v of the
// remaining gap. With v 2, value 0.4 becomes 0.4 + 0.6 * 0.5 = 0.7. A v between 0 and 1 darkens,
// and v of 0 or below keeps the value; an achromatic hue of -1 is sent as 0.
QColor gradientPartner(const QColor &base, double s, double v) {
  float h = 0;
  float sat = 0;
  float val = 0;
  float a = 0;
  base.getHsvF(&h, &sat, &val, &a);
  const double sat2 = std::clamp(sat * s, 0.0, 1.0);
  const double toWhite = v > 0 ? 1.0 - 1.0 / v : 0.0;
  const double val2 = std::clamp(val + (1.0 - val) * toWhite, 0.0, 1.0);
  return QColor::fromHsvF(h < 0 ? 0 : h, static_cast<float>(sat2), static_cast<float>(val2), a);
}

QColor mixColour(const QColor &a, const QColor &b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Blends each channel linearly, rounding by adding 0.5; alpha is not carried, so the result is
  // opaque. Red 0 to 200 at t 0.6 gives 120.
  auto m = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()));
}

QBrush gradientBrush(const QRectF &r, const QColor &c1, const QColor &c2, std::int32_t direction) {
  // Equal colours give a solid brush with no gradient.
  if (c1 == c2) {
    return QBrush(c1);
  }
  QPointF from;
  QPointF to;
  // For sides only one coordinate matters, so the other stays 0. Any unnamed value, BottomRight
  // included, runs from bottom-right to top-left.
  switch (direction) {
  case ekvgd_Left:
    from = {r.left(), 0};
    to = {r.right(), 0};
    break;
  case ekvgd_Right:
    from = {r.right(), 0};
    to = {r.left(), 0};
    break;
  case ekvgd_Top:
    from = {0, r.top()};
    to = {0, r.bottom()};
    break;
  case ekvgd_Bottom:
    from = {0, r.bottom()};
    to = {0, r.top()};
    break;
  case ekvgd_TopLeft:
    from = r.topLeft();
    to = r.bottomRight();
    break;
  case ekvgd_BottomLeft:
    from = r.bottomLeft();
    to = r.topRight();
    break;
  case ekvgd_TopRight:
    from = r.topRight();
    to = r.bottomLeft();
    break;
  default:
    from = r.bottomRight();
    to = r.topLeft();
    break;
  }
  QLinearGradient g(from, to);
  g.setColorAt(0, c1);
  g.setColorAt(1, c2);
  return QBrush(g);
}

void drawRoundedBox(QPainter &p, const QRect &rect, int radius, const QBrush &fill, const QColor &border,
                    int borderWidth) {
  // An empty rectangle draws nothing and leaves the painter untouched.
  if (rect.width() <= 0 || rect.height() <= 0) {
    return;
  }
  p.save();
  // Antialiasing is used only with rounded corners, so square boxes keep hard edges.
  p.setRenderHint(QPainter::Antialiasing, radius > 0);
  const double half = borderWidth / 2.0;
  // The pen is centred on the path: inset by half a pen so the outline stays
  // inside rect and lands on whole device pixels.
  const QRectF r = QRectF(rect).adjusted(half, half, -half, -half);
  // The radius is capped at half the shorter inset side, so large radii give a pill or circle;
  // negative radii become 0.
  const double rad = std::max(0.0, std::min<double>(radius, std::min(r.width(), r.height()) / 2.0));
  QPainterPath path;
  path.addRoundedRect(r, rad, rad);
  p.fillPath(path, fill);
  if (borderWidth > 0) {
    QPen pen(border, borderWidth);
    // Miter joins keep the corners square when the radius is 0.
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.restore();
}

void drawFocusRing(QPainter &p, const QRect &rect, int radius, const QColor &colour) {
  QColor c = colour;
  // Draws a 2-pixel outline, with no fill, inside rect.
  drawRoundedBox(p, rect, radius, Qt::NoBrush, c, 2);
}

QColor disabledColour(const QColor &colour, const QColor &background) {
  // Moves 60 percent of the way toward the background.
  return mixColour(colour, background, 0.6);
}

void drawPictureAndText(QPainter &p, const QRect &rect, const QImage &picture, int width, int height,
                        int pictureAlign, int gap, const QString &text, const QFont &font,
                        const QColor &colour, bool enabled, int textFlags) {
  QSize pic;
  if (!picture.isNull()) {
    // A positive width or height overrides the picture's own size on that axis. A null picture
    // leaves pic empty, so no room is reserved for it.
    pic = QSize(width > 0 ? width : picture.width(), height > 0 ? height : picture.height());
  }
  const QFontMetrics fm(font);
  const QSize txt =
      text.isEmpty() ? QSize() : QSize(fm.horizontalAdvance(QString(text).remove('&')), fm.height());
  // pictureAlign 0 and 1 put the picture left or right of the text, 2 and 3 above or below it, and
  // any other value overlays both centred. The gap counts only when both picture and text are
  // present in one of the first four layouts.
  const bool horizontal = pictureAlign == 0 || pictureAlign == 1;
  const bool stacked = pictureAlign == 2 || pictureAlign == 3;
  const int between = (!pic.isEmpty() && !txt.isEmpty() && (horizontal || stacked)) ? gap : 0;
  QSize total;
  if (horizontal) {
    total = QSize(pic.width() + between + txt.width(), std::max(pic.height(), txt.height()));
  } else if (stacked) {
    total = QSize(std::max(pic.width(), txt.width()), pic.height() + between + txt.height());
  } else {
    total = QSize(std::max(pic.width(), txt.width()), std::max(pic.height(), txt.height()));
  }
  // The block is clipped to rect and centred in it unless the flags ask for left or right
  // alignment; vertically it is always centred.
  total = total.boundedTo(rect.size());
  int x = rect.left() + (rect.width() - total.width()) / 2;
  if (textFlags & Qt::AlignLeft) {
    x = rect.left();
  } else if (textFlags & Qt::AlignRight) {
    x = rect.right() + 1 - total.width();
  }
  const int y = rect.top() + (rect.height() - total.height()) / 2;
  QRect picRect;
  QRect textRect;
  switch (pictureAlign) {
  case 0:
    // With a picture 16 wide, a gap of 4 and text 40 wide at x 10, the picture sits at 10 and the
    // text at 30 with width 40.
    picRect = QRect(x, y + (total.height() - pic.height()) / 2, pic.width(), pic.height());
    textRect = QRect(x + pic.width() + between, y, total.width() - pic.width() - between, total.height());
    break;
  case 1:
    textRect = QRect(x, y, total.width() - pic.width() - between, total.height());
    picRect = QRect(textRect.right() + 1 + between, y + (total.height() - pic.height()) / 2, pic.width(),
                    pic.height());
    break;
  case 2:
    picRect = QRect(x + (total.width() - pic.width()) / 2, y, pic.width(), pic.height());
    textRect = QRect(x, y + pic.height() + between, total.width(), total.height() - pic.height() - between);
    break;
  case 3:
    textRect = QRect(x, y, total.width(), total.height() - pic.height() - between);
    picRect = QRect(x + (total.width() - pic.width()) / 2, textRect.bottom() + 1 + between, pic.width(),
                    pic.height());
    break;
  default:
    picRect = QRect(x + (total.width() - pic.width()) / 2, y + (total.height() - pic.height()) / 2,
                    pic.width(), pic.height());
    textRect = QRect(x, y, total.width(), total.height());
    break;
  }
  if (!pic.isEmpty()) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (enabled) {
      p.drawImage(picRect, picture);
    } else {
      // Disabled pictures are greyed, keep their own alpha, and are drawn at half opacity.
      QImage grey = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
      if (picture.hasAlphaChannel()) {
        grey.setAlphaChannel(picture.convertToFormat(QImage::Format_Alpha8));
      }
      p.setOpacity(0.5);
      p.drawImage(picRect, grey);
    }
    p.restore();
  }
  if (!txt.isEmpty()) {
    p.setFont(font);
    p.setPen(colour);
    const int mnemonic = textFlags & Qt::TextShowMnemonic;
    QString visible = mnemonic ? QString(text).remove('&') : text;
    // Text that fits within width + 1 is drawn with its mnemonic underline when the flags ask for
    // one. Longer text is elided on the right from the version with '&' removed, so it shows no
    // underline.
    if (fm.horizontalAdvance(visible) <= textRect.width() + 1) {
      p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | mnemonic, text);
    } else {
      p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                 fm.elidedText(visible, Qt::ElideRight, textRect.width() + 1));
    }
  }
}

// A null image gives an empty string, which decodePicture turns back into a null image.
std::string encodePicture(const QImage &image) {
  if (image.isNull()) {
    return {};
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

QImage decodePicture(const std::string &bytes) {
  QImage image;
  if (!bytes.empty()) {
    image.loadFromData(QByteArray::fromStdString(bytes));
  }
  return image;
}

// Tries the whole path, then drops middle folders one at a time with '...' before the file name,
// then elides root/.../file from the left. Paths with fewer than three parts are elided in the
// middle. C:\a\b\c\f.txt first tries C:\a\c\...\f.txt.
QString shortenPath(const QString &path, const QFontMetrics &metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) {
    return path;
  }
  const QChar sep = path.contains('\\') ? QChar('\\') : QChar('/');
  QStringList parts = path.split(sep);
  if (parts.size() >= 3) {
    // Drop folders from the middle outwards until it fits or only root and file remain.
    while (parts.size() > 2) {
      const int middle = static_cast<int>(parts.size()) / 2;
      parts.removeAt(middle == 0 ? 1 : middle);
      QStringList shown = parts;
      shown.insert(std::max<qsizetype>(1, shown.size() - 1), QStringLiteral("..."));
      const QString text = shown.join(sep);
      if (metrics.horizontalAdvance(text) <= width) {
        return text;
      }
    }
    // When root and file alone are still too wide, eliding from the left keeps the end of the file
    // name visible.
    const QString text = parts.first() + sep + QStringLiteral("...") + sep + parts.last();
    return metrics.elidedText(text, Qt::ElideLeft, width);
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

} // namespace kv
