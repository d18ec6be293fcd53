// A text on a filled, optionally rounded and bordered face, with hot colours
// while the mouse is over it. Texts can wrap, be elided, or be shortened as file
// paths (IsPath); AutoSize fits the control to a single-line text.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvCheckControl.h"
#include "controls/controls1/kvControlsExport.h"

namespace kv {

class KVCONTROLS_EXPORT kvLabel : public kvControlBase {
  Q_OBJECT
public:
  explicit kvLabel(QWidget *parent = nullptr);

  KV_INT(Gradient)
  KV_INT(CornerRadius)
  KV_FLAG(WideChar)
  KV_FLAG(WordWrap)
  KV_FLAG(AutoSize)
  KV_FLAG(Ellipsis)
  KV_INT(BorderWidth)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_ForegroundHot)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_BorderHot)
  KV_INT(TextHAlign)
  KV_INT(TextVAlign)
  KV_TEXT(Text)
  KV_INT(BorderMargin)
  KV_FONT(Font)
  KV_FLAG(IsPath)

  QSize sizeHint() const override;
  // The text as drawn in the current width (after path shortening or elision).
  QString DisplayedText() const;

signals:
  void Change();
  void Click();
  void DblClick();

protected:
  void layoutControl() override;
  void memberChanged(const std::string &member) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }

private:
  QRect textRect() const;
};

} // namespace kv
