// The picture of the Capture page (picCapture): a surface that keeps what was
// drawn on it in an image at the screen's pixel ratio (so a repaint of the
// window only copies it), with the cursor read-out drawn over it, and that
// reports the mouse and its resizing to whoever draws on it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

namespace kv {

// The cursor read-out: a dotted line across the view port at LineX and a
// small box of text lines beside the pointer, kept inside Bounds.
struct PictureOverlay {
  bool Visible = false;
  double LineX = 0;
  QRectF Bounds;
  QPointF Pointer;
  QStringList Lines;
};

class CapturePicture : public QWidget {
  Q_OBJECT
public:
  explicit CapturePicture(QWidget *parent = nullptr);

  QColor BackColor() const { return backColor_; }
  // The kept image, sized to the picture at its current pixel ratio. After a
  // resize its content is undefined: the caller draws all of it.
  QImage &Image();
  const QImage &image() const { return image_; }
  double pixelRatio() const;

  void setOverlay(const PictureOverlay &overlay);
  const PictureOverlay &overlay() const { return overlay_; }

  QSize sizeHint() const override { return {640, 360}; }
  QSize minimumSizeHint() const override { return {160, 90}; }

signals:
  void Resized();
  void MouseMovedTo(QPointF position);
  void MouseLeft();
  // Wheel steps: 1 per notch, positive away from the user.
  void WheelTurned(QPointF position, double steps);
  void DoubleClicked(QPointF position);
  void ContextMenuAt(QPoint globalPosition, QPointF position);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void paintOverlay(QPainter &painter) const;

  QColor backColor_{64, 64, 64};
  QImage image_;
  PictureOverlay overlay_;
};

} // namespace kv
