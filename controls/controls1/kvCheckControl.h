// What the check box and the radio button share: their members, their painting
// of a mark beside a wrapped or elided text, the hot scheme, and the user's
// toggle (mouse release over the enabled control, space or Enter), which raises
// Click after the new state is shown. States set from code never raise Click.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvControlsExport.h"

namespace kv {

enum ekv_TextVAlign : std::int32_t { ekv_Top = 0, ekv_VCenter = 1, ekv_Bottom = 2 };
enum ekv_TextHAlign : std::int32_t { ekv_LeftJustify = 0, ekv_Center = 1, ekv_RightJustify = 2 };

class KVCONTROLS_EXPORT kvCheckControl : public kvControlBase {
  Q_OBJECT
public:
  explicit kvCheckControl(QWidget *parent = nullptr);

  KV_FLAG(AutoSize)
  KV_FLAG(WordWrap)
  KV_FLAG(Ellipsis)
  KV_FLAG(WideChar)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_BackgroundHot)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_HotTrack)
  KV_COLOUR(Colour_Check)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_INT(TextVAlign)
  KV_TEXT(Text)
  KV_INT(CaptionMargin)
  KV_INT(BorderMargin)
  KV_FONT(Font)
  KV_FLAG(ShowFocus)

  QSize sizeHint() const override;

signals:
  void Change();
  void Click();
  void DblClick();

protected:
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual int markState() const = 0;
  // The user's toggle; Click follows.
  virtual void toggleByUser() = 0;
  virtual bool roundMark() const { return false; }

  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  bool isCheckable() const override { return true; }
  bool isCheckedState() const override { return markState() == 1; }
  void accessiblePress() override { userToggle(); }

private:
  void userToggle();
  int markSize() const;
  bool spaceDown_ = false;
};

} // namespace kv
