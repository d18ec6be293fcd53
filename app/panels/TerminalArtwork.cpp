#include "app/panels/TerminalArtwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {

namespace {

const QColor kInk(0, 0, 0);
const QColor kBypassed(192, 192, 192); // the grey of the schematic's unused path
const QColor kMask(255, 255, 255);     // the schematic's surface
constexpr double kLine = 2.0;          // the schematic's line width

// A transparent picture of `width` x `height` logical pixels; the painter's
// origin is its centre, where the schematic places it.
QImage picture(int width, int height, double ratio, const std::function<void(QPainter &)> &draw) {
  QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(width / 2.0, height / 2.0);
  draw(p);
  return image;
}

QPen ink(const QColor &colour = kInk, double width = kLine) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void dot(QPainter &p, QPointF at, double radius, const QColor &colour = kInk) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(at, radius, radius);
}

// A meter: a ring over the line with its letter.
QImage meter(double ratio, const QString &letter) {
  return picture(28, 28, ratio, [&](QPainter &p) {
    p.setPen(ink());
    p.setBrush(kMask);
    p.drawEllipse(QPointF(0, 0), 11, 11);
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(-11, -11, 22, 22), Qt::AlignCenter, letter);
  });
}

// The generator: a ring with one period of a sine wave, dim when off.
QImage generator(double ratio, bool on) {
  return picture(40, 40, ratio, [&](QPainter &p) {
    p.setPen(ink(on ? kInk : QColor(110, 110, 110)));
    p.setBrush(on ? QColor(255, 232, 160) : QColor(236, 236, 236));
    p.drawEllipse(QPointF(0, 0), 17, 17);
    QPainterPath wave;
    for (int i = 0; i <= 48; ++i) {
      const double x = -11 + 22.0 * i / 48;
      const double y = -7 * std::sin(2 * M_PI * i / 48);
      if (i == 0) {
        wave.moveTo(x, y);
      } else {
        wave.lineTo(x, y);
      }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(on ? QColor(200, 30, 30) : QColor(130, 130, 130), on ? 2.5 : 2.0));
    p.drawPath(wave);
  });
}

// A terminal post: a ring at the centre, with its mark above it.
QImage terminal(double ratio, const QColor &fill, const std::function<void(QPainter &)> &mark) {
  return picture(24, 36, ratio, [&](QPainter &p) {
    p.setPen(ink());
    p.setBrush(fill);
    p.drawEllipse(QPointF(0, 0), 6, 6);
    if (mark) {
      mark(p);
    }
  });
}

// A switch on a horizontal line: contacts 28 pixels apart, the blade hinged
// on the left one; rotated for a vertical line with the blade swinging left.
QImage lineSwitch(double ratio, bool closed, bool vertical) {
  const int w = vertical ? 28 : 48;
  const int h = vertical ? 48 : 28;
  return picture(w, h, ratio, [&](QPainter &p) {
    if (vertical) {
      p.rotate(-90);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kMask);
    p.drawRect(QRectF(-13, -3, 26, 6));
    p.setPen(ink());
    p.drawLine(QPointF(-24, 0), QPointF(-14, 0));
    p.drawLine(QPointF(14, 0), QPointF(24, 0));
    if (closed) {
      p.drawLine(QPointF(-14, 0), QPointF(14, 0));
    } else {
      p.drawLine(QPointF(-14, 0), QPointF(11, -11));
    }
    dot(p, QPointF(-14, 0), 2.6);
    dot(p, QPointF(14, 0), 2.6);
  });
}

// The feed resistor on a horizontal line.
QImage resistor(double ratio, const QColor &colour) {
  return picture(48, 24, ratio, [&](QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kMask);
    p.drawRect(QRectF(-17, -3, 34, 6));
    QPainterPath zigzag;
    zigzag.moveTo(-24, 0);
    zigzag.lineTo(-16, 0);
    const int teeth = 6;
    for (int i = 0; i < teeth; ++i) {
      const double x = -16 + 32.0 * (i + 0.5) / teeth;
      zigzag.lineTo(x, i % 2 == 0 ? -6 : 6);
    }
    zigzag.lineTo(16, 0);
    zigzag.lineTo(24, 0);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(colour));
    p.drawPath(zigzag);
  });
}

// The polarity switch between the two line rails, which it crosses at the
// picture's top and bottom rows (4 and 100 of 104): straight through, or
// crossed over.
QImage polarity(double ratio, bool reversed) {
  return picture(56, 104, ratio, [&](QPainter &p) {
    p.translate(-28, -52);
    p.setPen(Qt::NoPen);
    p.setBrush(kMask);
    p.drawRect(QRectF(0, 0, 56, 104));
    p.setPen(QPen(QColor(128, 128, 192), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6.5, 12.5, 43, 79), 4, 4);
    p.setPen(ink());
    if (reversed) {
      p.drawPolyline(QPolygonF() << QPointF(0, 4) << QPointF(12, 4) << QPointF(44, 100) << QPointF(56, 100));
      p.drawPolyline(QPolygonF() << QPointF(0, 100) << QPointF(12, 100) << QPointF(44, 4) << QPointF(56, 4));
    } else {
      p.drawLine(QPointF(0, 4), QPointF(56, 4));
      p.drawLine(QPointF(0, 100), QPointF(56, 100));
    }
    for (QPointF at : {QPointF(12, 4), QPointF(44, 4), QPointF(12, 100), QPointF(44, 100)}) {
      dot(p, at, 2.6);
    }
  });
}

// The generator button's face: a power sign, dark while off, lit while on.
QImage powerIcon(double ratio, bool on) {
  return picture(16, 16, ratio, [&](QPainter &p) {
    if (on) {
      QRadialGradient glow(QPointF(0, 0), 8);
      glow.setColorAt(0, QColor(190, 255, 190));
      glow.setColorAt(1, QColor(190, 255, 190, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      p.drawEllipse(QPointF(0, 0), 8, 8);
    }
    const QColor colour = on ? QColor(0, 150, 40) : QColor(80, 80, 80);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The ring, open at the top (Qt angles in 1/16 degree, counter-clockwise from 3 o'clock).
    p.drawArc(QRectF(-5.5, -5, 11, 11), 120 * 16, -240 * 16);
    p.drawLine(QPointF(0, -6.5), QPointF(0, -0.5));
  });
}

} // namespace

void MakeTerminalArtwork(std::array<ImageList, 4> &config, ImageList &small, double pixelRatio) {
  const double r = pixelRatio > 0 ? pixelRatio : 1.0;
  for (ImageList &list : config) {
    list.images.clear();
  }
  config[0].images = {meter(r, "V"), meter(r, "A"), generator(r, false), generator(r, true)};

  const auto sign = [](QString text) {
    return [text](QPainter &p) {
      QFont font;
      font.setPixelSize(14);
      font.setBold(true);
      p.setFont(font);
      p.setPen(kInk);
      p.drawText(QRectF(-12, -19, 24, 12), Qt::AlignCenter, text);
    };
  };
  const auto ground = [](QPainter &p) {
    p.setPen(ink(kInk, 1.6));
    p.drawLine(QPointF(0, -17), QPointF(0, -13));
    p.drawLine(QPointF(-6, -13), QPointF(6, -13));
    p.drawLine(QPointF(-4, -10.5), QPointF(4, -10.5));
    p.drawLine(QPointF(-1.5, -8), QPointF(1.5, -8));
  };
  config[1].images = {terminal(r, kMask, sign("+")), terminal(r, kMask, sign(QString(QChar(0x2212)))),
                      terminal(r, kMask, ground), terminal(r, QColor(220, 226, 255), nullptr)};

  config[2].images = {lineSwitch(r, false, false), lineSwitch(r, true, false), lineSwitch(r, false, true),
                      lineSwitch(r, true, true),   resistor(r, kBypassed),     resistor(r, kInk)};

  config[3].images = {polarity(r, false), polarity(r, true)};

  // Pictures 2 and 3 of the small list; picture 1 and any after 3 belong to others.
  small.images.resize(std::max<std::size_t>(small.images.size(), 3));
  small.images[1] = powerIcon(r, false);
  small.images[2] = powerIcon(r, true);
}

} // namespace kv
