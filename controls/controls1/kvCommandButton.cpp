/*
 * Paints the push button and turns mouse and keyboard input into Click. The pressed look comes
 * from showPressed, which joins the base's press-inside state with pointerInside_, kept current by
 * the mouse handlers, and with spaceDown_, set on a space press and cleared on its release or on
 * focus loss. While pressed, paintEvent swaps the face colour and the gradient direction and moves
 * the content one pixel down. Click follows a left release over the enabled button after a press
 * inside, an Enter press or a space release.
 */
#include "controls/controls1/kvCommandButton.h"

#include "controls/common/kvStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kv {

kvCommandButton::kvCommandButton(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("CornerRadius", "CornerRadius", std::int64_t{3});
  defineNameMember("Text", "Text");
  defineFont("Font", "Font");
  definePicture("Picture", "Picture");
  defineMember("PictureAlignment", "PictureAlign", std::int64_t{0});
  defineMember("PictureHeight", "PictureHeight", std::int64_t{0});
  defineMember("PictureWidth", "PictureWidth", std::int64_t{0});
  defineMember("ImageListName", "ImageList", std::string());
  defineMember("ImageKey", "Key", std::string());
  defineMember("CaptionMargin", "CaptionMargin", std::int64_t{3});
  defineMember("BorderMargin", "BorderMargin", std::int64_t{1});
  defineMember("WideChar", "WideChar", false);
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Button", "Colour_Button", kvRGB(242, 242, 253));
  defineColour("Colour_Border", "Colour_Border", kvRGB(28, 81, 128));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_ButtonClick", "Colour_ButtonClick", kvRGB(220, 220, 215));
  defineColour("Colour_HotTrack", "Colour_HotTrack", kvRGB(248, 179, 48));
  defineColour("Colour_Focus", "Colour_Focus", kvRGB(105, 130, 238));
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  InitProperties();
}

QSize kvCommandButton::sizeHint() const {
  const QFontMetrics fm(Font());
  // m counts both margins plus 2 px, on both sides: CaptionMargin 3 and BorderMargin 1 give 12, so
  // a 50 px text on a 16 px line asks for 78 x 32.
  const int m = 2 * (CaptionMargin() + BorderMargin() + 2);
  return {fm.horizontalAdvance(Text()) + m + 16, fm.height() + m + 4};
}

bool kvCommandButton::showPressed() const {
  // Dragging out after a press shows the button raised again and back in shows it pressed; a held
  // space shows it pressed wherever the mouse is.
  return (pressedInside() && pointerInside_) || spaceDown_;
}

void kvCommandButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), qcolour("Colour_Background"));
  const int bm = std::max(0, BorderMargin());
  const QRect body = rect().adjusted(bm, bm, -bm, -bm);
  const bool pressed = showPressed();
  const QColor face = pressed ? qcolour("Colour_ButtonClick") : qcolour("Colour_Button");
  // With the default Gradient_S of 0.5 the partner has half the face's saturation.
  const QColor light = gradientPartner(face, Gradient_S(), Gradient_V());
  // Raised faces are lit from the top; a pressed face from the bottom.
  const QBrush brush =
      pressed ? gradientBrush(body, face, light, ekvgd_Top) : gradientBrush(body, light, face, ekvgd_Top);
  const bool hot = IsHot() && isEnabled();
  // A disabled border fades towards the face colour rather than the background.
  QColor border = isEnabled() ? qcolour("Colour_Border") : disabledColour(qcolour("Colour_Border"), face);
  // Hot needs the control enabled; it swaps in Colour_HotTrack and thickens the border to 2 px.
  drawRoundedBox(p, body, CornerRadius(), brush, hot ? qcolour("Colour_HotTrack") : border, hot ? 2 : 1);
  if (hasFocus()) {
    // The ring sits 2 px inside the body with a radius 2 smaller, so its corners follow the
    // face's; it is held at 0 for small radii.
    drawFocusRing(p, body.adjusted(2, 2, -2, -2), std::max(0, CornerRadius() - 2), qcolour("Colour_Focus"));
  }
  const int cm = std::max(0, CaptionMargin());
  // The content is inset by CaptionMargin on every side plus 2 px more left and right; the same
  // margin is the gap between picture and text.
  QRect inner = body.adjusted(cm + 2, cm, -cm - 2, -cm);
  if (pressed) {
    // The content drops one pixel together with the pressed face.
    inner.translate(0, 1);
  }
  const QColor textColour =
      isEnabled() ? qcolour("Colour_Text") : disabledColour(qcolour("Colour_Text"), face);
  drawPictureAndText(p, inner, Picture(), PictureWidth(), PictureHeight(), PictureAlignment(), cm, Text(),
                     Font(), textColour, isEnabled(), Qt::AlignCenter | Qt::TextShowMnemonic);
}

void kvCommandButton::mousePressEvent(QMouseEvent *event) {
  // A press always lands inside the widget, so the flag starts true.
  pointerInside_ = true;
  kvControlBase::mousePressEvent(event);
}

void kvCommandButton::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  // Repaint only when the pointer crosses the edge, as only then can showPressed change.
  if (inside != pointerInside_) {
    pointerInside_ = inside;
    update();
  }
}

void kvCommandButton::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvCommandButton::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  // Auto-repeated presses are ignored, so holding Enter clicks once.
  if (event->isAutoRepeat()) {
    return;
  }
  if (event->key() == Qt::Key_Space) {
    spaceDown_ = true;
    update();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter clicks at once on the press, unlike space, which waits for its release.
    emit Click();
  }
}

void kvCommandButton::keyReleaseEvent(QKeyEvent *event) {
  kvControlBase::keyReleaseEvent(event);
  // Only a release following a press this button saw clicks.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
    spaceDown_ = false;
    update();
    emit Click();
  }
}

void kvCommandButton::focusOutEvent(QFocusEvent *event) {
  // A held space is forgotten when focus leaves, so a later space release does not click.
  spaceDown_ = false;
  kvControlBase::focusOutEvent(event);
}

} // namespace kv
