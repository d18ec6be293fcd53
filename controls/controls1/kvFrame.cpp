/*
 * Draws a group frame whose top border is lowered to the middle of the caption and broken by a
 * background-filled gap where the caption sits, and reports through ClientRect the inner area left
 * for children. Click is raised on a left release over the enabled frame after a press inside;
 * DblClick on every double click.
 */
#include "controls/controls1/kvFrame.h"

#include "controls/common/kvStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kv {

kvFrame::kvFrame(QWidget *parent) : kvControlBase(parent) {
  // The frame never takes keyboard focus; only the widgets placed in it do.
  setFocusPolicy(Qt::NoFocus);
  defineMember("CornerRadius", "CornerRadius", std::int64_t{5});
  defineNameMember("Text", "Text");
  defineFont("Font", "Font");
  defineMember("TextAlignment", "TextAlignment", std::int64_t{eframe_LeftAlign});
  defineMember("WideChar", "WideChar", false);
  defineMember("BorderWidth", "BorderWidth", std::int64_t{1});
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Border", "Colour_Border", kvRGB(208, 208, 191));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 70, 213));
  InitProperties();
}

QRect kvFrame::ClientRect() const {
  const QFontMetrics fm(Font());
  const int bw = std::max(0, BorderWidth());
  // With a caption the client area starts below a full text line: a 16 px line and BorderWidth 1
  // give a top inset of 16 + 2 = 18.
  const int top = Text().isEmpty() ? bw : std::max(fm.height(), bw);
  return rect().adjusted(bw + 2, top + 2, -bw - 2, -bw - 2);
}

void kvFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor back = qcolour("Colour_Background");
  p.fillRect(rect(), back);
  const QFontMetrics fm(Font());
  const int bw = std::max(0, BorderWidth());
  const bool hasCaption = !Text().isEmpty();
  // The border's top line runs through the middle of the caption.
  const int lineTop = hasCaption ? std::max(0, fm.height() / 2 - bw / 2) : 0;
  const QRect box = rect().adjusted(0, lineTop, 0, 0);
  const QColor border =
      isEnabled() ? qcolour("Colour_Border") : disabledColour(qcolour("Colour_Border"), back);
  // Qt::NoBrush leaves the background fill above as the interior.
  drawRoundedBox(p, box, CornerRadius(), Qt::NoBrush, border, bw);
  if (!hasCaption) {
    return;
  }
  // The caption starts past the corner curve: radius 5 gives 11 px; radii under 2 count as 2.
  const int inset = std::max(CornerRadius(), 2) + 6;
  // The caption is elided to the width between both insets less its 8 px padding, never below 0.
  const int avail = std::max(0, width() - 2 * inset - 8);
  const QString caption = fm.elidedText(Text(), Qt::ElideRight, avail);
  const int w = fm.horizontalAdvance(caption) + 8;
  // Centred puts the caption in the middle of the whole width; any other TextAlignment value puts
  // it at the left inset.
  const int x = TextAlignment() == eframe_Centered ? (width() - w) / 2 : inset;
  const QRect gap(x, 0, w, fm.height());
  // Only the strip of border line under the caption, bw + 1 high, is painted over, so the border
  // is broken behind the text and nothing else is erased.
  p.fillRect(gap.adjusted(0, lineTop, 0, 0).intersected(QRect(x, lineTop, w, bw + 1)), back);
  p.setFont(Font());
  p.setPen(isEnabled() ? qcolour("Colour_Text") : disabledColour(qcolour("Colour_Text"), back));
  p.drawText(gap, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
}

void kvFrame::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvFrame::mouseDoubleClickEvent(QMouseEvent *event) {
  kvControlBase::mouseDoubleClickEvent(event);
  emit DblClick();
}

} // namespace kv
