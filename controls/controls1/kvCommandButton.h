// A push button: text and an optional picture on a rounded, gradient face that
// turns hot under the mouse. Click follows MouseUp only when the left button is
// released over the enabled button; space (on release) and Enter click too.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvControlsExport.h"

namespace kv {

// Where the picture sits relative to the text.
enum ekv_PictureAlignment : std::int32_t {
  ekv_pic_Left = 0,
  ekv_pic_Right = 1,
  ekv_pic_Top = 2,
  ekv_pic_Bottom = 3,
  ekv_pic_Centre = 4,
};

class KVCONTROLS_EXPORT kvCommandButton : public kvControlBase {
  Q_OBJECT
public:
  explicit kvCommandButton(QWidget *parent = nullptr);

  KV_TEXT(ImageListName)
  KV_TEXT(ImageKey)
  KV_FLAG(WideChar)
  KV_INT(CaptionMargin)
  KV_INT(BorderMargin)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Button)
  KV_COLOUR(Colour_ButtonClick)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_HotTrack)
  KV_COLOUR(Colour_Focus)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_INT(CornerRadius)
  KV_TEXT(Text)
  KV_FONT(Font)
  KV_PICTURE(Picture)
  KV_INT(PictureAlignment)
  KV_INT(PictureWidth)
  KV_INT(PictureHeight)

  QSize sizeHint() const override;

signals:
  void Click();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
  void accessiblePress() override { emit Click(); }

private:
  bool showPressed() const;
  bool spaceDown_ = false;
  bool pointerInside_ = false;
};

} // namespace kv
