/*
 * On every paint it fills the base colour, then calls the owner's painter with the widget size; it
 * reports left-button releases inside the widget and resizes as signals.
 */
#include "app/panels/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPainter(Painter painter) {
  painter_ = std::move(painter);
  update();
}

void PictureBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (painter_) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter_(painter, size());
  }
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the widget, such as after dragging out, gives no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Click(event->position().toPoint());
  }
  QWidget::mouseReleaseEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

} // namespace kv
