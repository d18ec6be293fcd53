/*
 * Shows one of five pictures chosen by state and raises Click and DblClick. CurrentPicture picks
 * by enabled, pressed, pointer-inside and hot state, falling back to Picture when the chosen one
 * is empty. paintEvent draws the result centred at its own size, or stretched over the whole
 * control. The mouse handlers keep pointerInside_ current during a press, so the pressed picture
 * switches between hot-clicked and clicked as the pointer leaves and re-enters.
 */
#include "controls/controls1/kvImage.h"

#include "controls/common/kvStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

kvImage::kvImage(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::NoFocus);
  definePicture("Picture", "Picture");
  definePicture("PictureHot", "PictureHot");
  definePicture("PictureClicked", "PictureClicked");
  definePicture("PictureHotClicked", "PictureHotClicked");
  definePicture("PictureDisabled", "PictureDisabled");
  defineMember("AutoSize", "AutoSize", false);
  defineMember("Stretch", "Stretch", false);
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  InitProperties();
}

// Pressed with the pointer inside and no PictureHotClicked gives PictureClicked; if that is also
// empty, Picture is used.
QImage kvImage::CurrentPicture() const {
  QImage chosen;
  if (!isEnabled()) {
    chosen = PictureDisabled();
  } else if (pressedInside() && pointerInside_) {
    chosen = PictureHotClicked();
    if (chosen.isNull()) {
      chosen = PictureClicked();
    }
  } else if (pressedInside()) {
    chosen = PictureClicked();
  } else if (IsHot()) {
    chosen = PictureHot();
  }
  return chosen.isNull() ? Picture() : chosen;
}

QSize kvImage::sizeHint() const {
  const QImage pic = Picture();
  // Only Picture is measured, so AutoSize keeps one size whatever state picture is shown.
  return pic.isNull() ? QSize(16, 16) : pic.size();
}

void kvImage::layoutControl() {
  if (AutoSize()) {
    resize(sizeHint());
  }
}

void kvImage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), qcolour("Colour_Background"));
  const QImage pic = CurrentPicture();
  if (pic.isNull()) {
    return;
  }
  QRect target = Stretch() ? rect() : QRect(QPoint(0, 0), pic.size());
  if (!Stretch()) {
    target.moveCenter(rect().center());
  }
  // False only when disabled and falling back to Picture.
  const bool ownDisabled = !isEnabled() && !PictureDisabled().isNull();
  drawPictureAndText(p, target, pic, target.width(), target.height(), 4, 0, QString(), font(), Qt::black,
                     isEnabled() || ownDisabled, Qt::AlignCenter);
}

void kvImage::mousePressEvent(QMouseEvent *event) {
  // Set before the base handler so a new press starts as inside.
  pointerInside_ = true;
  kvControlBase::mousePressEvent(event);
}

void kvImage::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  // Repaints only when the pointer crosses the edge, not on every move.
  if (inside != pointerInside_) {
    pointerInside_ = inside;
    update();
  }
}

void kvImage::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvImage::mouseDoubleClickEvent(QMouseEvent *event) {
  kvControlBase::mouseDoubleClickEvent(event);
  emit DblClick();
}

} // namespace kv
