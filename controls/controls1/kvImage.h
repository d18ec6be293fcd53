// A picture with five states: normal, hot (mouse over), clicked (pressed with
// the pointer off it), hot-clicked (pressed with the pointer over it) and
// disabled. A state without its own picture falls back to the normal one
// (greyed when disabled). Click follows a left release over the enabled image.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvControlsExport.h"

namespace kv {

class KVCONTROLS_EXPORT kvImage : public kvControlBase {
  Q_OBJECT
public:
  explicit kvImage(QWidget *parent = nullptr);

  KV_PICTURE(Picture)
  KV_PICTURE(PictureHot)
  KV_PICTURE(PictureClicked)
  KV_PICTURE(PictureHotClicked)
  KV_PICTURE(PictureDisabled)
  KV_FLAG(AutoSize)
  KV_FLAG(Stretch)
  KV_COLOUR(Colour_Background)

  // The picture the current state shows.
  QImage CurrentPicture() const;
  QSize sizeHint() const override;

signals:
  void Click();
  void DblClick();

protected:
  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

private:
  bool pointerInside_ = false;
};

} // namespace kv
