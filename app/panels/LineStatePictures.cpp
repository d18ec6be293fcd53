/*
 * Paints the two line-state pictures with QPainter into transparent 96 by 96 device-pixel images.
 * Their pixel ratio of 2 lets all drawing use 48-unit coordinates. drawBody paints the telephone
 * base that both states share, handset builds the handset outline around the origin, and
 * lineStatePicture places the handset on the cradle or tilted above it, adding a glow or an idle
 * check mark. Later drawing covers earlier drawing, so the order of the steps decides what lies in
 * front.
 */
#include "app/panels/LineStatePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

const QColor kBody(58, 64, 78);
const QColor kBodyLight(92, 100, 118);
const QColor kEdge(30, 33, 42);

// The handset, lying along the x axis and centred on the origin: a handle
// with an ear cup and a mouth cup at its ends.
QPainterPath handset() {
  QPainterPath p;
  // Winding fill and simplified() merge the three overlapping rectangles into one outline, so no
  // inner edges are stroked.
  p.setFillRule(Qt::WindingFill);
  p.addRoundedRect(QRectF(-15, -3.5, 30, 6), 3, 3);
  p.addRoundedRect(QRectF(-19.5, -4.5, 10, 9.5), 4, 4);
  p.addRoundedRect(QRectF(9.5, -4.5, 10, 9.5), 4, 4);
  return p.simplified();
}

void drawBody(QPainter &p) {
  QPainterPath body;
  body.moveTo(12, 27);
  body.lineTo(36, 27);
  body.quadTo(39, 27, 40, 30);
  body.lineTo(43, 40);
  body.quadTo(44, 44, 40, 44);
  body.lineTo(8, 44);
  body.quadTo(4, 44, 5, 40);
  body.lineTo(8, 30);
  body.quadTo(9, 27, 12, 27);
  QLinearGradient shade(0, 27, 0, 44);
  shade.setColorAt(0, kBodyLight);
  shade.setColorAt(1, kBody);
  p.setPen(QPen(kEdge, 1));
  p.setBrush(shade);
  p.drawPath(body);
  // The cradle's two prongs.
  p.setBrush(kBody);
  p.drawRoundedRect(QRectF(9, 23.5, 5, 5), 1.5, 1.5);
  p.drawRoundedRect(QRectF(34, 23.5, 5, 5), 1.5, 1.5);
  // The dial.
  p.setBrush(QColor(225, 228, 235));
  p.drawEllipse(QPointF(24, 36), 5.5, 5.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kBody);
  p.drawEllipse(QPointF(24, 36), 1.6, 1.6);
}

} // namespace

QImage lineStatePicture(bool offHook) {
  const qreal ratio = 2.0;
  QImage image(static_cast<int>(kLineStatePictureSize * ratio), static_cast<int>(kLineStatePictureSize * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // A new QImage's pixels are uninitialised, so it is cleared to transparent before drawing.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  if (offHook) {
    // A soft amber glow behind the lifted handset.
    QRadialGradient glow(QPointF(24, 14), 18);
    glow.setColorAt(0, QColor(255, 210, 60, 150));
    glow.setColorAt(1, QColor(255, 210, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(24, 14), 18, 18);
  }
  drawBody(p);

  p.save();
  if (offHook) {
    // Off-hook, the handset is raised and tilted by 28 degrees. On-hook, its centre at (24, 22)
    // lays its cups, from x 4.5 to 14.5 and from 33.5 to 43.5, over the prongs at y 23.5.
    p.translate(22, 12);
    p.rotate(-28);
  } else {
    p.translate(24, 22);
  }
  p.setPen(QPen(kEdge, 1));
  QLinearGradient shade(0, -5, 0, 5);
  shade.setColorAt(0, kBodyLight);
  shade.setColorAt(1, kBody);
  p.setBrush(shade);
  p.drawPath(handset());
  p.restore();

  if (!offHook) {
    // A small green check: the line is idle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 70));
    p.drawEllipse(QPointF(40, 9), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(37, 9.2), QPointF(39.3, 11.5), QPointF(43.2, 6.8)});
  }
  return image;
}

ImageList lineStatePictures() {
  ImageList list;
  // The order matters: index 0 is picture 1 (on-hook) in the 1-based list.
  list.images = {lineStatePicture(false), lineStatePicture(true)};
  return list;
}

} // namespace kv
