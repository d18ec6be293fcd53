/*
 * Widget that holds the image the capture graph draws into and shows it, with a read-out overlay
 * (a dotted line and a text box) painted on top, so the overlay moves without redrawing the image.
 * Resize, mouse, wheel, double-click and context-menu events are passed on as signals.
 */
#include "app/graphs/ui/qtCapturePicture.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kv {

CapturePicture::CapturePicture(QWidget *parent) : QWidget(parent) {
  setObjectName("picCapture");
  setAccessibleName("Capture graph");
  setAccessibleDescription("picCapture");
  // paintEvent covers every pixel, so Qt need not erase the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a pressed button still emit MouseMovedTo.
  setMouseTracking(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  setFocusPolicy(Qt::ClickFocus);
  QFont f = font();
  // Small enough that the current labels fit the 55-unit margin right of the view port.
  f.setPointSizeF(7.5);
  setFont(f);
}

double CapturePicture::pixelRatio() const { return devicePixelRatioF(); }

QImage &CapturePicture::Image() {
  const double ratio = pixelRatio();
  // Logical size times pixel ratio, rounded up and at least 1: width 201 at ratio 1.25 gives 252
  // pixels.
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(height() * ratio))));
  if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
    // Not filled: whoever asks for it draws all of it.
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
  }
  return image_;
}

void CapturePicture::setOverlay(const PictureOverlay &overlay) {
  // Hiding an already hidden overlay costs no repaint, so moves outside the view port do not
  // repaint.
  if (!overlay.Visible && !overlay_.Visible) {
    return;
  }
  overlay_ = overlay;
  update();
}

void CapturePicture::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const double ratio = pixelRatio();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  if (image_.isNull() || image_.size() != pixels || image_.devicePixelRatio() != ratio) {
    p.fillRect(rect(), backColor_);
    // Moved to a screen of another pixel ratio: drawn again to be crisp there.
    if (!image_.isNull()) {
      // Queued, so the redraw runs after this paint event rather than within it.
      QMetaObject::invokeMethod(this, &CapturePicture::Resized, Qt::QueuedConnection);
    }
  }
  if (!image_.isNull()) {
    p.drawImage(QPointF(0, 0), image_);
  }
  paintOverlay(p);
}

void CapturePicture::paintOverlay(QPainter &p) const {
  if (!overlay_.Visible) {
    return;
  }
  const QRectF b = overlay_.Bounds;
  p.setPen(QPen(QColor(255, 255, 160), 1, Qt::DotLine));
  p.drawLine(QPointF(overlay_.LineX, b.top()), QPointF(overlay_.LineX, b.bottom()));
  if (overlay_.Lines.isEmpty()) {
    return;
  }
  const QFontMetricsF m(font(), this);
  double w = 0;
  for (const QString &line : overlay_.Lines) {
    w = std::max(w, m.horizontalAdvance(line));
  }
  const double pad = 4;
  const QSizeF box(w + 2 * pad, m.height() * overlay_.Lines.size() + 2 * pad);
  // Beside the pointer, on whichever side leaves the box inside the view port.
  double x = overlay_.Pointer.x() + 12;
  double y = overlay_.Pointer.y() + 12;
  // Example: pointer x 380, box 120 wide, right edge 450: 512 overflows, so x becomes 248.
  if (x + box.width() > b.right()) {
    x = overlay_.Pointer.x() - 12 - box.width();
  }
  if (y + box.height() > b.bottom()) {
    y = overlay_.Pointer.y() - 12 - box.height();
  }
  // Finally pushed back inside the left and top edges.
  x = std::max(x, b.left());
  y = std::max(y, b.top());
  const QRectF r(QPointF(x, y), box);
  p.fillRect(r, QColor(32, 32, 32, 220));
  p.setPen(QColor(200, 200, 200));
  p.drawRect(r);
  p.setPen(QColor(255, 255, 255));
  // First baseline: pad plus the font's ascent below the box top.
  double lineY = y + pad + m.ascent();
  for (const QString &line : overlay_.Lines) {
    p.drawText(QPointF(x + pad, lineY), line);
    lineY += m.height();
  }
}

void CapturePicture::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

void CapturePicture::mouseMoveEvent(QMouseEvent *event) {
  emit MouseMovedTo(event->position());
  QWidget::mouseMoveEvent(event);
}

void CapturePicture::leaveEvent(QEvent *event) {
  emit MouseLeft();
  QWidget::leaveEvent(event);
}

void CapturePicture::wheelEvent(QWheelEvent *event) {
  // 120 units per notch: one notch gives 1.0, a fine wheel's 60 gives 0.5. Purely horizontal turns
  // give 0 and are left to the parent.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) {
    event->ignore();
    return;
  }
  emit WheelTurned(event->position(), steps);
  event->accept();
}

void CapturePicture::mouseDoubleClickEvent(QMouseEvent *event) {
  // Only a left double click shows the whole capture.
  if (event->button() == Qt::LeftButton) {
    emit DoubleClicked(event->position());
  }
  QWidget::mouseDoubleClickEvent(event);
}

void CapturePicture::contextMenuEvent(QContextMenuEvent *event) {
  emit ContextMenuAt(event->globalPos(), QPointF(event->pos()));
  event->accept();
}

} // namespace kv
