/*
 * Paints and drives the shared mark-beside-text control. The constructor defines each member with
 * its default; paintEvent reads them on every paint to draw the background, a gradient mark box,
 * the glyph chosen by markState and the caption. The input handlers turn a completed mouse
 * release, a space press and release, or Enter into userToggle, which lets the subclass change its
 * state through toggleByUser, schedules a repaint, then emits Click. spaceDown_ ties a space
 * release to a space press this control saw.
 */
#include "controls/controls1/kvCheckControl.h"

#include "controls/common/kvStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kv {

kvCheckControl::kvCheckControl(QWidget *parent) : kvControlBase(parent) {
  // StrongFocus lets the control take focus by tab and by click, which the space and Enter
  // handling and the focus ring rely on.
  setFocusPolicy(Qt::StrongFocus);
  defineMember("CaptionMargin", "CaptionMargin", std::int64_t{3});
  defineMember("BorderMargin", "BorderMargin", std::int64_t{1});
  defineFont("Font", "Font");
  defineNameMember("Text", "Text");
  defineMember("TextVAlign", "TextVAlign", std::int64_t{0});
  defineMember("WideChar", "WideChar", false);
  defineMember("Ellipsis", "Ellipsis", true);
  defineMember("WordWrap", "WordWrap", true);
  defineMember("AutoSize", "AutoSize", false);
  defineMember("ShowFocus", "ShowFocus", true);
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Foreground", "Colour_Foreground", kvRGB(226, 226, 221));
  defineColour("Colour_Border", "Colour_Border", kvRGB(28, 81, 128));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_BackgroundHot", "Colour_BackgroundHot", kvSysColourWindow);
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(0, 0, 0));
  defineColour("Colour_HotTrack", "Colour_HotTrack", kvRGB(248, 179, 48));
  defineColour("Colour_Check", "Colour_Check", kvRGB(33, 161, 33));
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
}

int kvCheckControl::markSize() const {
  const QFontMetrics fm(Font());
  // The mark side follows the font, 2 px under its line height, held to 11..40: a 16 px line gives
  // 14, a 10 px line gives 11.
  return std::clamp(fm.height() - 2, 11, 40);
}

QSize kvCheckControl::sizeHint() const {
  const QFontMetrics fm(Font());
  // Width adds the margin on both sides, the mark, the caption gap and 4 px each side of the text:
  // bm 1, mark 14, gap 3 and a 60 px text give 2+14+3+4+60+4 = 87. A negative BorderMargin counts
  // as 0.
  const int bm = std::max(0, BorderMargin());
  return {bm * 2 + markSize() + CaptionMargin() + 4 + fm.horizontalAdvance(Text()) + 4,
          std::max(markSize(), fm.height()) + 2 * bm + 4};
}

void kvCheckControl::layoutControl() {
  // Only with AutoSize on does the control resize itself; otherwise the size set by the host
  // stays.
  if (AutoSize()) {
    resize(sizeHint());
  }
}

void kvCheckControl::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const bool hot = IsHot() && isEnabled();
  const QColor back = qcolour(hot ? "Colour_BackgroundHot" : "Colour_Background");
  p.fillRect(rect(), back);
  const int bm = std::max(0, BorderMargin());
  const QRect area = rect().adjusted(bm, bm, -bm, -bm);
  const int ms = markSize();
  const QFontMetrics fm(Font());
  // Centred in the area; TextVAlign defaults to 0, ekv_Top, so the branch below is the usual one.
  int markTop = area.top() + (area.height() - ms) / 2;
  if (TextVAlign() == ekv_Top) {
    // Top and bottom alignment line the mark up with the first or last text line: a 16 px line and
    // an 11 px mark give (16-11)/2 + 1 = 3 px below the top.
    markTop = area.top() + std::max(0, (fm.height() - ms) / 2) + 1;
  } else if (TextVAlign() == ekv_Bottom) {
    markTop = area.bottom() + 1 - ms - std::max(0, (fm.height() - ms) / 2) - 1;
  }
  const QRect mark(area.left() + 1, markTop, ms, ms);
  const QColor fg = qcolour("Colour_Foreground");
  const QColor border = !isEnabled() ? disabledColour(qcolour("Colour_Border"), back)
                        : hot        ? qcolour("Colour_HotTrack")
                                     : qcolour("Colour_Border");
  const QBrush fill = gradientBrush(mark, gradientPartner(fg, Gradient_S(), Gradient_V()), fg, ekvgd_Top);
  // A subclass returning true from roundMark gets a circle, its radius half the side.
  const int radius = roundMark() ? ms / 2 : 3;
  drawRoundedBox(p, mark, radius, fill, border, hot ? 2 : 1);
  const QColor check = isEnabled() ? qcolour("Colour_Check") : disabledColour(qcolour("Colour_Check"), fg);
  const int state = markState();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // markState 1 draws a dot of radius a quarter of the side on round marks and a tick on square
  // ones; 2 draws a filled square; 0 or any other value draws no glyph.
  if (state == 1 && roundMark()) {
    p.setPen(Qt::NoPen);
    p.setBrush(check);
    const double r = ms * 0.25;
    p.drawEllipse(QRectF(mark).center(), r, r);
  } else if (state == 1) {
    // The stroke grows with the mark but never below 2 px: ms 14 gives 2.33, ms 11 gives 2.
    QPen pen(check, std::max(2.0, ms / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const QRectF m = QRectF(mark).adjusted(ms * 0.22, ms * 0.22, -ms * 0.22, -ms * 0.22);
    QPainterPath tick;
    tick.moveTo(m.left(), m.top() + m.height() * 0.55);
    tick.lineTo(m.left() + m.width() * 0.4, m.bottom());
    tick.lineTo(m.right(), m.top());
    p.drawPath(tick);
  } else if (state == 2) {
    p.fillRect(QRectF(mark).adjusted(ms * 0.28, ms * 0.28, -ms * 0.28, -ms * 0.28), check);
  }
  p.restore();

  // ms + 1 skips the mark and its 1 px left offset, then the caption margin and 2 px more separate
  // text from mark.
  QRect textRect = area.adjusted(ms + 1 + std::max(0, CaptionMargin()) + 2, 0, 0, 0);
  int flags = Qt::AlignLeft | Qt::TextShowMnemonic;
  flags |= TextVAlign() == ekv_Top      ? Qt::AlignTop
           : TextVAlign() == ekv_Bottom ? Qt::AlignBottom
                                        : Qt::AlignVCenter;
  QString shown = Text();
  // WordWrap wins: with it and Ellipsis both on, as by default, the text wraps and is not elided.
  if (WordWrap()) {
    flags |= Qt::TextWordWrap;
  } else if (Ellipsis()) {
    shown = fm.elidedText(shown, Qt::ElideRight, textRect.width());
  }
  const QColor textColour = !isEnabled() ? disabledColour(qcolour("Colour_Text"), back)
                            : hot        ? qcolour("Colour_TextHot")
                                         : qcolour("Colour_Text");
  p.setFont(Font());
  p.setPen(textColour);
  QRect used;
  // used receives the rectangle the text actually took, so the focus ring below surrounds the
  // caption rather than the whole control.
  p.drawText(textRect.adjusted(0, 1, 0, -1), flags, shown, &used);
  // No ring is drawn for an empty caption.
  if (hasFocus() && ShowFocus() && !shown.isEmpty()) {
    // The ring, 3 px wider and 2 px taller on each side than the text, is clipped to the widget so
    // it stays inside near the edges.
    drawFocusRing(p, used.adjusted(-3, -2, 3, 2).intersected(rect()), 3, qcolour("Colour_Border"));
  }
}

void kvCheckControl::userToggle() {
  toggleByUser();
  update();
  emit Click();
}

void kvCheckControl::mouseReleaseEvent(QMouseEvent *event) {
  // Both are read before the base handler runs, so the press state used is the one from before
  // this release.
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  // A release outside the control, with another button, on a disabled control or without a press
  // that began inside toggles nothing.
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    userToggle();
  }
}

void kvCheckControl::mouseDoubleClickEvent(QMouseEvent *event) {
  kvControlBase::mouseDoubleClickEvent(event);
  emit DblClick();
}

void kvCheckControl::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  // Auto-repeated presses are ignored, so holding Enter toggles once.
  if (event->isAutoRepeat()) {
    return;
  }
  if (event->key() == Qt::Key_Space) {
    // Space only arms here; the toggle comes on its release.
    spaceDown_ = true;
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    userToggle();
  }
}

void kvCheckControl::keyReleaseEvent(QKeyEvent *event) {
  kvControlBase::keyReleaseEvent(event);
  // Without spaceDown_ a space release whose press this control never saw, for example when focus
  // arrived with space held, would toggle.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
    spaceDown_ = false;
    userToggle();
  }
}

} // namespace kv
