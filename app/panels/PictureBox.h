// A picture area the panels draw into (the wave-shape picture, the terminal
// schematic, the device information): the owner supplies a painter function
// and asks for a repaint; the picture keeps no pixels of its own, so it is
// drawn crisp at every device pixel ratio.
#pragma once

#include <QWidget>

#include <functional>

namespace kv {

class PictureBox : public QWidget {
  Q_OBJECT
public:
  using Painter = std::function<void(QPainter &, const QSize &)>;

  explicit PictureBox(QWidget *parent = nullptr);

  void setPainter(Painter painter);
  void setMinimumHint(QSize size) { hint_ = size; updateGeometry(); }
  QSize sizeHint() const override { return hint_; }
  QSize minimumSizeHint() const override { return hint_; }

signals:
  void Click(const QPoint &position);
  void Resized();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  Painter painter_;
  QSize hint_{120, 80};
};

} // namespace kv
