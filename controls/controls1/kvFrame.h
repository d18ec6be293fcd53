// A container drawn as a rounded border with its caption set into the top
// border line. Child widgets are placed by the host; ClientRect tells where the
// border leaves room.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvControlsExport.h"

namespace kv {

enum eframe_TextAlignment : std::int32_t { eframe_LeftAlign = 0, eframe_Centered = 1 };

class KVCONTROLS_EXPORT kvFrame : public kvControlBase {
  Q_OBJECT
public:
  explicit kvFrame(QWidget *parent = nullptr);

  KV_FLAG(WideChar)
  KV_INT(BorderWidth)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Text)
  KV_INT(TextAlignment)
  KV_INT(CornerRadius)
  KV_TEXT(Text)
  KV_FONT(Font)

  // The area inside the border, below the caption.
  QRect ClientRect() const;

signals:
  void Click();
  void DblClick();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
};

} // namespace kv
