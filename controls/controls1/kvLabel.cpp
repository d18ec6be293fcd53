/*
 * Paints a text on a gradient-filled, optionally rounded and bordered face, switching to the hot
 * colours while IsHot and enabled. textRect insets the text from the face, and sizeHint uses the
 * same inset so AutoSize fits one line. DisplayedText applies path shortening or elision for the
 * current width before drawing. Changing Text raises Change; a completed left click raises Click.
 */
#include "controls/controls1/kvLabel.h"

#include "controls/common/kvStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

kvLabel::kvLabel(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::NoFocus);
  defineMember("BorderMargin", "BorderMargin", std::int64_t{0});
  defineFont("Font", "Font");
  defineNameMember("Text", "Text");
  defineMember("TextVAlign", "TextVAlign", std::int64_t{ekv_Top});
  defineMember("TextHAlign", "TextHAlign", std::int64_t{ekv_LeftJustify});
  defineMember("WordWrap", "WordWrap", false);
  defineMember("AutoSize", "AutoSize", false);
  defineMember("BorderWidth", "BorderWidth", std::int64_t{0});
  defineMember("CornerRadius", "CornerRadius", std::int64_t{0});
  defineMember("Ellipsis", "Ellipsis", false);
  defineMember("WideChar", "WideChar", false);
  defineMember("IsPath", "IsPath", false);
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Foreground", "Colour_Foreground", kvSysColourWindow);
  defineColour("Colour_ForegroundHot", "Colour_ForegroundHot", kvSysColourWindow);
  defineColour("Colour_Border", "Colour_Border", kvRGB(28, 81, 128));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(0, 0, 0));
  defineColour("Colour_BorderHot", "Colour_BorderHot", kvRGB(28, 81, 128));
  defineMember("Gradient_S", "Gradient_S", 1.0);
  defineMember("Gradient_V", "Gradient_V", 1.0);
  defineMember("Gradient", "Gradient", std::int64_t{ekvgd_Top});
  InitProperties();
}

QRect kvLabel::textRect() const {
  // BorderWidth above zero adds 2 px of padding. For example, BorderMargin 2 with BorderWidth 1
  // gives 2+1+2 = 5; BorderWidth 0 with BorderMargin 0 gives 0.
  const int inset = std::max(0, BorderMargin()) + std::max(0, BorderWidth()) + (BorderWidth() > 0 ? 2 : 0);
  return rect().adjusted(inset, inset, -inset, -inset);
}

QSize kvLabel::sizeHint() const {
  const QFontMetrics fm(Font());
  const int inset = std::max(0, BorderMargin()) + std::max(0, BorderWidth()) + (BorderWidth() > 0 ? 2 : 0);
  // The text is measured as one line, so wrapping is ignored. A 40 px text with inset 5 gives a
  // width of 40+10+2 = 52 and a height of the font height plus 10.
  return {fm.horizontalAdvance(Text()) + 2 * inset + 2, fm.height() + 2 * inset};
}

void kvLabel::layoutControl() {
  if (AutoSize()) {
    resize(sizeHint());
  }
}

void kvLabel::memberChanged(const std::string &member) {
  kvControlBase::memberChanged(member);
  // Only a Text change raises Change; other members do not.
  if (member == "Text") {
    emit Change();
  }
}

QString kvLabel::DisplayedText() const {
  const QFontMetrics fm(Font());
  const int width = textRect().width();
  // IsPath takes precedence over Ellipsis, and elision applies only when not wrapping, since a
  // wrapped text uses more lines instead.
  if (IsPath()) {
    return shortenPath(Text(), fm, width);
  }
  if (Ellipsis() && !WordWrap()) {
    return fm.elidedText(Text(), Qt::ElideRight, width);
  }
  return Text();
}

void kvLabel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const bool hot = IsHot() && isEnabled();
  p.fillRect(rect(), qcolour("Colour_Background"));
  const int bm = std::max(0, BorderMargin());
  // The face is inset by the margin only; the text sits further in, by textRect.
  const QRect face = rect().adjusted(bm, bm, -bm, -bm);
  const QColor fill = qcolour(hot ? "Colour_ForegroundHot" : "Colour_Foreground");
  // The gradient runs between fill and a partner colour derived from Gradient_S and Gradient_V, in
  // the Gradient direction.
  const QBrush brush =
      gradientBrush(face, gradientPartner(fill, Gradient_S(), Gradient_V()), fill, Gradient());
  drawRoundedBox(p, face, CornerRadius(), brush, qcolour(hot ? "Colour_BorderHot" : "Colour_Border"),
                 std::max(0, BorderWidth()));
  // With TextShowMnemonic a single & underlines the next character and && draws one ampersand.
  int flags = Qt::TextShowMnemonic;
  // Unrecognised alignment values fall back to left and top.
  flags |= TextHAlign() == ekv_Center         ? Qt::AlignHCenter
           : TextHAlign() == ekv_RightJustify ? Qt::AlignRight
                                              : Qt::AlignLeft;
  flags |= TextVAlign() == ekv_VCenter  ? Qt::AlignVCenter
           : TextVAlign() == ekv_Bottom ? Qt::AlignBottom
                                        : Qt::AlignTop;
  // A path is never wrapped, matching its single-line shortening.
  if (WordWrap() && !IsPath()) {
    flags |= Qt::TextWordWrap;
  }
  // Disabled text is blended against the fill so it stays visible on the face.
  const QColor textColour = !isEnabled() ? disabledColour(qcolour("Colour_Text"), fill)
                            : hot        ? qcolour("Colour_TextHot")
                                         : qcolour("Colour_Text");
  p.setFont(Font());
  p.setPen(textColour);
  p.drawText(textRect(), flags, DisplayedText());
}

void kvLabel::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  // Click needs a left press that began inside and a release still over the enabled label.
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvLabel::mouseDoubleClickEvent(QMouseEvent *event) {
  kvControlBase::mouseDoubleClickEvent(event);
  emit DblClick();
}

} // namespace kv
