/*
 * Draws and drives a push button. A mouse press records whether it landed on the drop-down part
 * and, for a plain repeating button, starts repeatTimer_. repeatTick then raises Click(true) at
 * RepeatRate intervals while the pointer stays over the button, and the release chooses between
 * ClickDropDown, a normal click or nothing. The keyboard follows the same path: Space shows the
 * pressed look until it is released, Return clicks at once, and Alt+Down opens the drop-down part.
 * clickNow is where a normal click flips Value in toggle mode before Click(false) goes out, and
 * paintEvent derives the pressed look from the same pointer, Space and toggle state.
 */
#include "controls/controls2/kvControlButton.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kv {

kvControlButton::kvControlButton(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("Repeat", "Repeat", true);
  defineMember("RepeatRate", "RepeatRate", std::int64_t{250});
  defineMember("RepeatDelay", "RepeatDelay", std::int64_t{500});
  defineMember("Toggle", "Toggle", false);
  defineMember("Value", "Value", false);
  defineMember("Arrow", "Arrow", std::int64_t{ekv_arrow_None});
  defineMember("ArrowSize", "ArrowSize", std::int64_t{4});
  defineMember("DropDown", "DropDown", false);
  defineMember("DropDownWidth", "DropDownWidth", std::int64_t{14});
  defineMember("BorderWidth", "BorderWidth", std::int64_t{1});
  defineMember("CornerRadius", "CornerRadius", std::int64_t{3});
  defineMember("Text", "Text", std::string());
  defineFont("Font", "Font");
  definePicture("Picture", "Picture");
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Foreground", "Colour_Foreground", kvRGB(155, 178, 219));
  defineColour("Colour_Border", "Colour_Border", kvRGB(160, 160, 253));
  defineColour("Colour_ForegroundHot", "Colour_ForegroundHot", kvRGB(185, 218, 251));
  defineColour("Colour_BorderHot", "Colour_BorderHot", kvRGB(135, 160, 222));
  defineColour("Colour_ForeGroundClick", "Colour_ForegroundClick", kvRGB(110, 142, 241));
  defineColour("Colour_BorderClick", "Colour_BorderClick", kvRGB(115, 129, 217));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(0, 0, 0));
  defineColour("Colour_TextClicked", "Colour_TextClicked", kvRGB(0, 0, 0));
  defineColour("Colour_Arrow", "Colour_Arrow", kvRGB(77, 97, 133));
  defineMember("Gradient", "Gradient", std::int64_t{2});
  defineMember("GradientHot", "GradientHot", std::int64_t{2});
  defineMember("GradientClicked", "GradientClicked", std::int64_t{4});
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  InitProperties();
  repeatTimer_.callOnTimeout(this, &kvControlButton::repeatTick);
}

QRect kvControlButton::DropDownRect() const {
  if (!DropDown()) {
    return {};
  }
  // The part is clamped to the button. With a width of 120 and DropDownWidth 14 it is QRect(106,
  // 0, 14, height). A DropDownWidth above 120 makes the whole button the drop-down part, and 0
  // gives an empty rectangle that paintEvent skips.
  const int w = std::clamp(DropDownWidth(), 0, width());
  return QRect(width() - w, 0, w, height());
}

QSize kvControlButton::sizeHint() const {
  const QFontMetrics fm(Font());
  // Text width plus 20 pixels of padding, plus the drop-down part when it is shown; the height is
  // the font height plus 10.
  return {fm.horizontalAdvance(Text()) + 20 + (DropDown() ? DropDownWidth() : 0), fm.height() + 10};
}

void kvControlButton::clickNow() {
  // Value flips before Click goes out, so a handler already sees the new toggle state.
  if (Toggle()) {
    setValue(!Value());
  }
  emit Click(false);
}

void kvControlButton::repeatTick() {
  // The first tick comes after RepeatDelay, set in mousePressEvent; from then on the interval is
  // RepeatRate, never below 10 ms. The timer keeps running while the pointer is outside the
  // button, but it raises Click(true) only while the pointer is back over it.
  repeatTimer_.setInterval(std::max(10, RepeatRate()));
  if (pressedInside() && pointerInside_ && isEnabled()) {
    emit Click(true);
  }
}

void kvControlButton::mousePressEvent(QMouseEvent *event) {
  pointerInside_ = true;
  kvControlBase::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  // Remembered so the release can tell a drop-down click from a body click, even when the pointer
  // crosses between the two parts.
  pressedOnDropDown_ = DropDownRect().contains(event->position().toPoint());
  // Toggle buttons and presses on the drop-down part never auto-repeat.
  if (Repeat() && !Toggle() && !pressedOnDropDown_) {
    repeatTimer_.start(std::max(10, RepeatDelay()));
  }
}

void kvControlButton::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  if (inside != pointerInside_) {
    pointerInside_ = inside;
    update();
  }
}

void kvControlButton::mouseReleaseEvent(QMouseEvent *event) {
  // Stopping first keeps a pending tick from raising Click(true) after the release.
  repeatTimer_.stop();
  // Read before the base handler sees the release, so it reflects the press that this release
  // ends.
  const bool wasPressed = pressedInside();
  const QPoint p = event->position().toPoint();
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !wasPressed || !rect().contains(p) || !isEnabled()) {
    return;
  }
  // Both the press and the release must fall on the drop-down part to raise ClickDropDown. A press
  // on the body that is released over the drop-down part still counts as a normal click, while a
  // press on the drop-down part released over the body raises nothing. A release after auto-repeat
  // ticks still raises one last Click(false).
  if (pressedOnDropDown_ && DropDownRect().contains(p)) {
    emit ClickDropDown();
  } else if (!pressedOnDropDown_) {
    clickNow();
  }
}

void kvControlButton::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  if (event->key() == Qt::Key_Space) {
    // Held Space repeats through the keyboard's own auto-repeat rather than repeatTimer_, so
    // RepeatDelay and RepeatRate do not apply to it.
    if (event->isAutoRepeat()) {
      if (Repeat() && !Toggle()) {
        emit Click(true);
      }
    } else {
      // The first Space only shows the pressed look; the click comes on release, in
      // keyReleaseEvent.
      spaceDown_ = true;
      update();
    }
  } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    clickNow();
  } else if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) && DropDown()) {
    emit ClickDropDown();
  }
}

void kvControlButton::keyReleaseEvent(QKeyEvent *event) {
  kvControlBase::keyReleaseEvent(event);
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
    spaceDown_ = false;
    update();
    clickNow();
  }
}

void kvControlButton::focusOutEvent(QFocusEvent *event) {
  // Losing focus while Space is held cancels that click, because keyReleaseEvent requires
  // spaceDown_, and it also ends any auto-repeat.
  spaceDown_ = false;
  repeatTimer_.stop();
  kvControlBase::focusOutEvent(event);
}

void kvControlButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor back = qcolour("Colour_Background");
  p.fillRect(rect(), back);
  // The pressed look shows while the mouse is down and still over the button, while Space is held,
  // or while a toggle button is on.
  const bool pressed = (pressedInside() && pointerInside_) || spaceDown_ || (Toggle() && Value());
  const bool hot = IsHot() && isEnabled();
  const FaceLook look = faceLook(pressed, hot, back);
  const QColor face = look.face;
  const QColor border = look.border;
  const QColor text = look.text;
  const int direction = look.direction;
  const QRect body = rect();
  drawRoundedBox(p, body, CornerRadius(),
                 gradientBrush(body, gradientPartner(face, Gradient_S(), Gradient_V()), face, direction),
                 border, std::max(0, BorderWidth()));
  const QColor arrowColour =
      isEnabled() ? qcolour("Colour_Arrow") : disabledColour(qcolour("Colour_Arrow"), face);
  // Indexed by Arrow(): Left 270, Up 0, Right 90, Down 180. The drop-down part uses 180, the same
  // angle as ekv_arrow_Down.
  static const double angles[] = {270, 0, 90, 180};
  cls_GDI gdi(p);
  QRect content = body.adjusted(4, 2, -4, -2);
  const QRect drop = DropDownRect();
  if (!drop.isEmpty()) {
    // A one-pixel divider at the left edge of the drop-down part, stopping 3 pixels short of the
    // top and bottom.
    p.fillRect(QRect(drop.left(), drop.top() + 3, 1, std::max(0, drop.height() - 6)),
               mixColour(border, face, 0.3));
    gdi.DrawArrow(drop.center().x() + 1, drop.center().y() + 1, 3, 0, arrowColour, arrowColour, 180);
    content.setRight(drop.left() - 2);
  }
  // Only the four directions draw; ekv_arrow_None and any other value draw no arrow and leave the
  // content area as it is.
  if (Arrow() >= ekv_arrow_Left && Arrow() <= ekv_arrow_Down) {
    const int r = std::max(2, ArrowSize());
    // An arrow alone is centred. With text or a picture it sits at the left, and the content
    // starts 2r+4 pixels further right, for example 12 pixels for ArrowSize 4.
    if (Text().isEmpty() && Picture().isNull()) {
      gdi.DrawArrow(content.center().x() + 1, content.center().y() + 1, r, 0, arrowColour, arrowColour,
                    angles[Arrow()]);
    } else {
      gdi.DrawArrow(content.left() + r + 1, content.center().y() + 1, r, 0, arrowColour, arrowColour,
                    angles[Arrow()]);
      content.setLeft(content.left() + 2 * r + 4);
    }
  }
  drawPictureAndText(p, content, Picture(), 0, 0, 0, 4, Text(), Font(), text, isEnabled(),
                     Qt::AlignCenter | Qt::TextShowMnemonic);
  if (hasFocus()) {
    // The ring is inset 2 pixels and its radius is one less than the body's, so it follows the
    // rounded corners.
    drawFocusRing(p, body.adjusted(2, 2, -2, -2), std::max(0, CornerRadius() - 1),
                  mixColour(border, QColor(0, 0, 0), 0.45));
  }
}

} // namespace kv
