// Shared by the gallery pages of the control libraries: placing a named
// control with its defaults, and small sample pictures.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace kv::gallery {

// Creates T as a child of parent, so the parent widget owns it. It is named so it can be found by
// object name, and InitProperties runs before setGeometry. T must offer InitProperties and a
// constructor taking the parent.
template <class T> T *place(QWidget *parent, const char *name, int x, int y, int w, int h) {
  auto *control = new T(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->InitProperties();
  control->setGeometry(x, y, w, h);
  return control;
}

enum class Shape { Round, RoundedSquare, RoundPlus };

// Draws an antialiased size-by-size sample on a transparent image: an ellipse for Round and
// RoundPlus, otherwise a rounded square, outlined in a darker shade and inset by 1.5. RoundPlus
// adds a white cross spanning the middle 40 percent.
inline QImage samplePicture(int size, const QColor &colour, Shape shape) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(QPen(colour.darker(150), 1));
  const QRectF body(1.5, 1.5, size - 3, size - 3);
  if (shape == Shape::RoundedSquare) {
    p.drawRoundedRect(body, 3, 3);
  } else {
    p.drawEllipse(body);
  }
  if (shape == Shape::RoundPlus) {
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(size * 0.3, size * 0.5), QPointF(size * 0.7, size * 0.5));
    p.drawLine(QPointF(size * 0.5, size * 0.3), QPointF(size * 0.5, size * 0.7));
  }
  return image;
}

} // namespace kv::gallery
