/*
 * Hosts one child widget inside a painted rounded border. AttachToContainedControl reparents the
 * child if needed, makes this object its event filter and focus proxy, and layoutControl then
 * insets it by BorderWidth plus BorderMargin. The filter only watches the child's focus changes to
 * trigger repaints, so paintEvent can thicken the border while the child has focus; the hot state
 * comes from kvControlBase's IsHot. A resize re-runs the layout, and a ChildRemoved event for the
 * attached child detaches it.
 */
#include "controls/controls1/kvHotTrack.h"

#include "controls/common/kvStyle.h"

#include <QChildEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace kv {

kvHotTrack::kvHotTrack(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::NoFocus);
  defineMember("BorderMargin", "BorderMargin", std::int64_t{2});
  defineMember("BorderWidth", "BorderWidth", std::int64_t{1});
  defineMember("ResizeContainedControls", "ResizeContainedControls", true);
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Border", "Colour_Border", kvRGB(28, 81, 128));
  defineColour("Colour_BackgroundHot", "Colour_BackgroundHot", kvSysColourWindow);
  defineColour("Colour_BorderHot", "Colour_BorderHot", kvRGB(28, 81, 128));
  InitProperties();
}

// With a null argument the first direct child is taken. For example, a container whose only child
// is a QLineEdit attaches that edit.
bool kvHotTrack::AttachToContainedControl(QWidget *control) {
  if (control == nullptr) {
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) {
      return false;
    }
    control = children.first();
  }
  // Detaching first removes the filter and focus proxy from any earlier control, so only one child
  // is ever watched.
  DettachFromContainedControl();
  contained_ = control;
  // Qt hides a widget that is given a new parent, so show() is needed for the reparented control
  // to appear.
  if (control->parentWidget() != this) {
    control->setParent(this);
    control->show();
  }
  if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    edit->setFrame(false); // the container draws the border
  }
  control->installEventFilter(this);
  // Focus given to the container is passed on to the control.
  setFocusProxy(control);
  layoutControl();
  update();
  return true;
}

void kvHotTrack::DettachFromContainedControl() {
  if (contained_ != nullptr) {
    contained_->removeEventFilter(this);
    setFocusProxy(nullptr);
  }
  // Cleared even when nothing was attached, so this call is always harmless to repeat.
  contained_ = nullptr;
}

void kvHotTrack::layoutControl() {
  if (contained_ != nullptr && ResizeContainedControls()) {
    // Negative settings count as zero. With BorderWidth 1 and BorderMargin 2 the inset is 3, so a
    // 100x24 container places the child at (3,3) with size 94x18.
    const int inset = std::max(0, BorderWidth()) + std::max(0, BorderMargin());
    contained_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
  }
}

void kvHotTrack::resizeEvent(QResizeEvent *event) {
  kvControlBase::resizeEvent(event);
  layoutControl();
}

void kvHotTrack::childEvent(QChildEvent *event) {
  kvControlBase::childEvent(event);
  if (event->removed() && event->child() == contained_) {
    DettachFromContainedControl();
  }
}

bool kvHotTrack::eventFilter(QObject *watched, QEvent *event) {
  // The event is passed on rather than consumed, so the control still handles its own focus
  // change.
  if (watched == contained_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    update();
  }
  return kvControlBase::eventFilter(watched, event);
}

void kvHotTrack::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const bool hot = IsHot() && isEnabled();
  const bool focused = contained_ != nullptr && contained_->hasFocus();
  const QColor back = qcolour(hot ? "Colour_BackgroundHot" : "Colour_Background");
  QColor border = qcolour(hot ? "Colour_BorderHot" : "Colour_Border");
  if (!isEnabled()) {
    // A disabled border is blended toward the background colour.
    border = disabledColour(border, back);
  }
  const int bw = std::max(0, BorderWidth());
  // Hot and focused borders are one pixel heavier, so the state shows even
  // when the hot colours equal the normal ones.
  const int shown = bw > 0 ? bw + ((hot || focused) ? 1 : 0) : 0;
  p.fillRect(rect(), palette().color(QPalette::Window));
  drawRoundedBox(p, rect(), 2, back, border, shown);
}

void kvHotTrack::mouseReleaseEvent(QMouseEvent *event) {
  // Both values are read before the base handler runs, so Click depends on the state as it was at
  // release.
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvHotTrack::mouseDoubleClickEvent(QMouseEvent *event) {
  // DblClick is raised for any button, whether or not the control is enabled.
  kvControlBase::mouseDoubleClickEvent(event);
  emit DblClick();
}

} // namespace kv
