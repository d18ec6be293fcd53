/*
 * Implements the scroll bar's geometry, input and painting from the stored Value, ValueMin,
 * ValueMax and SliderLength members. ArrowRect splits off the two end buttons, trackRect is the
 * span between them, and SliderRect places the slider along that span in proportion to Value.
 * Clicks, repeats, wheel and keys go through stepBy, and dragging goes through setValue, so every
 * change is clamped. pressedPart_ records what the left button went down on and steers repeating
 * and dragging until release.
 */
#include "controls/controls2/kvScrollBar.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kv {

kvScrollBar::kvScrollBar(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("Vertical", "Vertical", true);
  defineMember("SliderLength", "SliderLength", std::int64_t{50});
  defineMember("ValueMax", "MaxValue", std::int64_t{100});
  defineMember("ValueMin", "MinValue", std::int64_t{0});
  defineMember("Value", "Value", std::int64_t{0});
  defineMember("Repeat", "Repeat", true);
  defineMember("RepeatRate", "RepeatRate", std::int64_t{100});
  defineMember("RepeatDelay", "RepeatDelay", std::int64_t{500});
  defineMember("ScrollWhenFocused", "ScrollWhenFocused", true);
  defineMember("ScrollWhenOver", "ScrollWhenOver", true);
  defineMember("SmallChange", "", std::int64_t{1});
  defineMember("LargeChange", "", std::int64_t{10});
  defineColour("Colour_Background", "Colour_Background", kvRGB(240, 241, 246));
  defineColour("Colour_Foreground", "Colour_Foreground", kvRGB(155, 178, 219));
  defineColour("Colour_ForegroundHot", "Colour_ForegroundHot", kvRGB(185, 218, 251));
  defineColour("Colour_ForegroundClick", "Colour_ForegroundClick", kvRGB(110, 142, 241));
  defineColour("Colour_Border", "Colour_Border", kvRGB(160, 160, 253));
  defineColour("Colour_Arrow", "Colour_Arrow", kvRGB(77, 97, 133));
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  InitProperties();
  repeatTimer_.callOnTimeout(this, &kvScrollBar::repeatTick);
}

void kvScrollBar::setValue(std::int32_t value) {
  // The upper bound is never below ValueMin, so std::clamp gets ordered bounds. With 0..100, 150
  // becomes 100; with min 10 and max 5, every value becomes 10.
  value = std::clamp(value, ValueMin(), std::max(ValueMin(), ValueMax()));
  setMember("Value", static_cast<std::int64_t>(value));
}

void kvScrollBar::setValueMin(std::int32_t v) {
  setMember("ValueMin", static_cast<std::int64_t>(v));
  // Re-applying the current value pulls it into the new range: lowering ValueMax from 100 to 40
  // turns Value 70 into 40.
  setValue(Value());
}

void kvScrollBar::setValueMax(std::int32_t v) {
  setMember("ValueMax", static_cast<std::int64_t>(v));
  setValue(Value());
}

bool kvScrollBar::setSpecialMember(const std::string &member, const QVariant &value) {
  bool ok = false;
  const int v = value.toInt(&ok);
  const QString m = QString::fromStdString(member);
  if (!ok) {
    return false;
  }
  if (m.compare("Value", Qt::CaseInsensitive) == 0) {
    setValue(v);
  } else if (m.compare("ValueMin", Qt::CaseInsensitive) == 0) {
    setValueMin(v);
  } else if (m.compare("ValueMax", Qt::CaseInsensitive) == 0) {
    setValueMax(v);
  } else {
    return false;
  }
  return true;
}

void kvScrollBar::memberChanged(const std::string &member) {
  kvControlBase::memberChanged(member);
  if (member == "Value") {
    emit ValueChanged();
  }
}

QRect kvScrollBar::ArrowRect(bool first) const {
  const int thick = Vertical() ? width() : height();
  const int length = Vertical() ? height() : width();
  // Each arrow is square, but at most half the bar's length. A vertical bar 16 wide and 100 tall
  // gets 16-pixel arrows at y 0 and 84; one that is 20 tall gets 10-pixel arrows.
  const int a = std::min(thick, length / 2);
  if (Vertical()) {
    return first ? QRect(0, 0, width(), a) : QRect(0, height() - a, width(), a);
  }
  return first ? QRect(0, 0, a, height()) : QRect(width() - a, 0, a, height());
}

QRect kvScrollBar::trackRect() const {
  const QRect a = ArrowRect(true);
  const QRect b = ArrowRect(false);
  if (Vertical()) {
    // QRect::bottom is top + height - 1. So with the arrows ending at 15 and starting at 84, the
    // track starts at 16 with height 68; it is empty when the arrows meet.
    return QRect(0, a.bottom() + 1, width(), std::max(0, b.top() - a.bottom() - 1));
  }
  return QRect(a.right() + 1, 0, std::max(0, b.left() - a.right() - 1), height());
}

int kvScrollBar::sliderPixels() const {
  const QRect t = trackRect();
  const int track = Vertical() ? t.height() : t.width();
  // The slider is at least 8 pixels long and never longer than the track. A track shorter than 8
  // pixels is filled completely, and the bounds stay ordered because the track is never negative.
  return std::clamp(SliderLength(), std::min(8, track), track);
}

QRect kvScrollBar::SliderRect() const {
  const QRect t = trackRect();
  const int track = Vertical() ? t.height() : t.width();
  const int len = sliderPixels();
  const int range = ValueMax() - ValueMin();
  // The slider travels over the track length minus its own length. With track 68, slider 50 and
  // range 0..100, Value 50 gives 0.5 × 18 = 9. An empty or inverted range keeps the slider at the
  // start.
  const int offset =
      range > 0 ? static_cast<int>((static_cast<double>(Value() - ValueMin()) / range) * (track - len) + 0.5)
                : 0;
  if (Vertical()) {
    return QRect(t.left(), t.top() + offset, t.width(), len);
  }
  return QRect(t.left() + offset, t.top(), len, t.height());
}

void kvScrollBar::layoutControl() {
  // While CalculateSliderLength handlers run, any call back into layoutControl returns at once, so
  // the signal is not raised again from within itself.
  if (calculating_) {
    return;
  }
  calculating_ = true;
  const QRect t = trackRect();
  emit CalculateSliderLength(Vertical() ? t.height() : t.width(), ValueMin(), ValueMax());
  calculating_ = false;
}

void kvScrollBar::resizeEvent(QResizeEvent *event) {
  kvControlBase::resizeEvent(event);
  layoutControl();
}

kvScrollBar::Part kvScrollBar::partAt(const QPoint &p) const {
  if (ArrowRect(true).contains(p)) {
    return Part::First;
  }
  if (ArrowRect(false).contains(p)) {
    return Part::Second;
  }
  const QRect s = SliderRect();
  if (s.contains(p)) {
    return Part::Slider;
  }
  if (!trackRect().contains(p)) {
    return Part::None;
  }
  return along(p) < (Vertical() ? s.top() : s.left()) ? Part::TrackBefore : Part::TrackAfter;
}

void kvScrollBar::stepBy(int delta, bool repeat) {
  const int before = Value();
  setValue(before + delta);
  // A click or key always raises Scroll, even at a limit where Value cannot move. Repeat steps
  // raise it only when Value changed, so holding an arrow at the end stays quiet.
  if (Value() != before || !repeat) {
    emit Scroll(repeat);
  }
}

void kvScrollBar::repeatTick() {
  // The first tick comes after RepeatDelay; from here on, ticks come every RepeatRate
  // milliseconds, with a minimum of 10.
  repeatTimer_.setInterval(std::max(10, RepeatRate()));
  const QPoint p = mapFromGlobal(QCursor::pos());
  switch (pressedPart_) {
  case Part::First:
    stepBy(-SmallChange(), true);
    break;
  case Part::Second:
    stepBy(SmallChange(), true);
    break;
  case Part::TrackBefore:
  case Part::TrackAfter:
    // Page towards the pointer until the slider reaches it.
    if (partAt(p) == pressedPart_) {
      stepBy(pressedPart_ == Part::TrackBefore ? -LargeChange() : LargeChange(), true);
    }
    break;
  default:
    repeatTimer_.stop();
  }
}

void kvScrollBar::mousePressEvent(QMouseEvent *event) {
  kvControlBase::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QPoint p = event->position().toPoint();
  pressedPart_ = partAt(p);
  switch (pressedPart_) {
  case Part::First:
    emit ScrollClick(true);
    stepBy(-SmallChange(), false);
    break;
  case Part::Second:
    emit ScrollClick(false);
    stepBy(SmallChange(), false);
    break;
  case Part::TrackBefore:
    stepBy(-LargeChange(), false);
    break;
  case Part::TrackAfter:
    stepBy(LargeChange(), false);
    break;
  case Part::Slider:
    // The pointer's distance from the slider's start edge is kept, so during a drag the slider
    // moves with the pointer instead of snapping its edge to it.
    dragOffset_ = along(p) - (Vertical() ? SliderRect().top() : SliderRect().left());
    break;
  case Part::None:
    break;
  }
  // Only arrows and the track repeat; the first repeat waits RepeatDelay, with a minimum of 10
  // milliseconds.
  if (Repeat() && pressedPart_ != Part::Slider && pressedPart_ != Part::None) {
    repeatTimer_.start(std::max(10, RepeatDelay()));
  }
  update();
}

void kvScrollBar::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  // Without a slider drag, a move only repaints, so the hot highlight follows the pointer.
  if (pressedPart_ != Part::Slider) {
    update();
    return;
  }
  const QRect t = trackRect();
  const int track = (Vertical() ? t.height() : t.width()) - sliderPixels();
  // A slider that fills the track has no travel, and returning here avoids dividing by zero.
  if (track <= 0) {
    return;
  }
  // pos is where the slider's start edge would sit inside the track. With 18 pixels of travel and
  // range 0..100, pos 9 gives a fraction of 0.5 and Value 50; positions outside clamp to the ends.
  const int pos = along(event->position().toPoint()) - dragOffset_ - (Vertical() ? t.top() : t.left());
  const double fraction = std::clamp(static_cast<double>(pos) / track, 0.0, 1.0);
  const int before = Value();
  setValue(ValueMin() + static_cast<int>(fraction * (ValueMax() - ValueMin()) + 0.5));
  if (Value() != before) {
    emit Scroll(false);
  }
}

void kvScrollBar::mouseReleaseEvent(QMouseEvent *event) {
  repeatTimer_.stop();
  pressedPart_ = Part::None;
  kvControlBase::mouseReleaseEvent(event);
}

void kvScrollBar::wheelEvent(QWheelEvent *event) {
  // The wheel is accepted when the pointer is over the bar or the bar has focus, each gated by its
  // own flag. Otherwise the ignored event passes on to the parent widget.
  const bool allowed = (ScrollWhenOver() && rect().contains(event->position().toPoint())) ||
                       (ScrollWhenFocused() && hasFocus());
  if (!allowed) {
    event->ignore();
    return;
  }
  // One standard notch is 120 units. Smaller deltas truncate to zero and are dropped, and
  // horizontal and vertical deltas are added together.
  const int notches = event->angleDelta().y() / 120 + event->angleDelta().x() / 120;
  if (notches != 0) {
    // A positive delta moves towards ValueMin by three SmallChanges per notch: 240 units with
    // SmallChange 1 steps by -6. MouseScroll then reports the value, even when it stayed at a
    // limit.
    stepBy(-notches * SmallChange() * 3, false);
    emit MouseScroll(Value());
  }
  event->accept();
}

void kvScrollBar::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  switch (event->key()) {
  case Qt::Key_Up:
  case Qt::Key_Left:
    stepBy(-SmallChange(), false);
    break;
  case Qt::Key_Down:
  case Qt::Key_Right:
    stepBy(SmallChange(), false);
    break;
  case Qt::Key_PageUp:
    stepBy(-LargeChange(), false);
    break;
  case Qt::Key_PageDown:
    stepBy(LargeChange(), false);
    break;
  case Qt::Key_Home:
    // Home and End step by the distance to the limit, so they raise Scroll like the other keys.
    stepBy(ValueMin() - Value(), false);
    break;
  case Qt::Key_End:
    stepBy(ValueMax() - Value(), false);
    break;
  default:
    break;
  }
}

void kvScrollBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor back = qcolour("Colour_Background");
  p.fillRect(rect(), back);
  const QColor border = qcolour("Colour_Border");
  const QPoint mouse = mapFromGlobal(QCursor::pos());
  const Part over = IsHot() ? partAt(mouse) : Part::None;
  auto faceFor = [&](Part part) {
    // Face colour priority is disabled, then pressed, then hot, then normal.
    if (!isEnabled()) {
      return disabledColour(qcolour("Colour_Foreground"), back);
    }
    if (pressedPart_ == part) {
      return qcolour("Colour_ForegroundClick");
    }
    return over == part ? qcolour("Colour_ForegroundHot") : qcolour("Colour_Foreground");
  };
  const bool vertical = Vertical();
  auto drawButton = [&](const QRect &r, Part part, bool first) {
    const QColor face = faceFor(part);
    const QRect box = r.adjusted(1, 1, -1, -1);
    drawRoundedBox(p, box, 3,
                   gradientBrush(box, gradientPartner(face, Gradient_S(), Gradient_V()), face, ekvgd_Left),
                   border, 1);
    cls_GDI gdi(p);
    const double angle = vertical ? (first ? 0 : 180) : (first ? 270 : 90);
    const QColor arrow =
        isEnabled() ? qcolour("Colour_Arrow") : disabledColour(qcolour("Colour_Arrow"), face);
    gdi.DrawArrow(box.center().x() + 1, box.center().y() + 1,
                  std::max(2, std::min(box.width(), box.height()) / 4), 0, arrow, arrow, angle);
  };
  drawButton(ArrowRect(true), Part::First, true);
  drawButton(ArrowRect(false), Part::Second, false);
  // The slider is inset 2 pixels on each side across the bar's thickness, not along its length.
  const QRect slider =
      SliderRect().adjusted(vertical ? 2 : 0, vertical ? 0 : 2, vertical ? -2 : 0, vertical ? 0 : -2);
  const QColor face = faceFor(Part::Slider);
  drawRoundedBox(p, slider, 4,
                 gradientBrush(slider, gradientPartner(face, Gradient_S(), Gradient_V()), face,
                               vertical ? ekvgd_Left : ekvgd_Top),
                 border, 1);
  if (hasFocus()) {
    drawFocusRing(p, rect(), 2, mixColour(border, QColor(0, 0, 0), 0.3));
  }
}

} // namespace kv
