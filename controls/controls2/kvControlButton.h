// A push button in the combo box's colours, with an optional arrow mark, an
// optional drop-down part on its right (raising ClickDropDown), auto-repeat
// while held (Click(true) after RepeatDelay, then every RepeatRate ms) and a
// toggle mode in which each click flips Value. A left release over the enabled
// button raises Click(false).
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvControls2Export.h"

#include <QTimer>

namespace kv {

class KVCONTROLS2_EXPORT kvControlButton : public kvControlBase {
  Q_OBJECT
public:
  explicit kvControlButton(QWidget *parent = nullptr);

  KV_FLAG(Repeat)
  KV_INT(RepeatRate)
  KV_INT(RepeatDelay)
  KV_FLAG(Toggle)
  // The toggle state (pressed look) in toggle mode.
  KV_FLAG(Value)
  KV_INT(Arrow)
  KV_INT(ArrowSize)
  KV_FLAG(DropDown)
  KV_INT(DropDownWidth)
  KV_INT(BorderWidth)
  KV_INT(CornerRadius)
  KV_TEXT(Text)
  KV_FONT(Font)
  KV_PICTURE(Picture)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_ForegroundHot)
  KV_COLOUR(Colour_ForeGroundClick)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_BorderHot)
  KV_COLOUR(Colour_BorderClick)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_TextClicked)
  KV_COLOUR(Colour_Arrow)
  KV_INT(Gradient)
  KV_INT(GradientHot)
  KV_INT(GradientClicked)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)

  QRect DropDownRect() const;
  QSize sizeHint() const override;

signals:
  void Click(bool Repeat);
  void ClickDropDown();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
  bool isCheckable() const override { return Toggle(); }
  bool isCheckedState() const override { return Value(); }
  void accessiblePress() override { clickNow(); }

private:
  void clickNow();
  void repeatTick();
  bool pointerInside_ = false;
  bool pressedOnDropDown_ = false;
  bool spaceDown_ = false;
  QTimer repeatTimer_;
};

} // namespace kv
