// A drop-down list box. Its list is a built-in kvListBox (or another control of
// the same window named by DropDownControlName) shown as a borderless tool
// window directly under the box, or above it when it would not fit on the
// box's screen. The list closes on HideDropDown, on a pick, on a mouse press
// outside it and the box, and when the owning window moves or changes size.
// A click on the box raises Click only: the host decides to toggle the list.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls2/kvControls2Export.h"
#include "controls/controls2/kvListBox.h"

#include <QPointer>
#include <QTimer>

class QFrame;

namespace kv {

enum ekv_cbo_TextAlignment : std::int32_t { ekv_cbo_Left = 0, ekv_cbo_Centre = 1, ekv_cbo_Right = 2 };
// Arrow directions shared by the combo box and the control button (-1 none).
enum ekv_ArrowDirection : std::int32_t {
  ekv_arrow_None = -1,
  ekv_arrow_Left = 0,
  ekv_arrow_Up = 1,
  ekv_arrow_Right = 2,
  ekv_arrow_Down = 3,
};
// 0 a filled triangle, 1 an open chevron ArrowWidth pixels thick.
enum ekv_ArrowStyle : std::int32_t { ekv_arrowstyle_Solid = 0, ekv_arrowstyle_Chevron = 1 };

class KVCONTROLS2_EXPORT kvComboBox : public kvControlBase {
  Q_OBJECT
public:
  explicit kvComboBox(QWidget *parent = nullptr);
  ~kvComboBox() override;

  KV_INT(ComboStyle)
  static QStringList ComboStyles() { return {QStringLiteral("Drop-down list")}; }
  KV_INT(BorderMargin)
  KV_TEXT(DropDownControlName)
  KV_FLAG(WideChar)
  KV_INT(CaptionMargin)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_TextClicked)
  KV_COLOUR(Colour_Arrow)
  KV_INT(Gradient)
  KV_INT(GradientHot)
  KV_INT(GradientClicked)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_ForegroundHot)
  KV_COLOUR(Colour_ForeGroundClick)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_BorderHot)
  KV_COLOUR(Colour_BorderClick)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_FONT(Font)
  KV_TEXT(Text)
  KV_INT(TextAlignment)
  KV_INT(Arrow)
  KV_INT(ArrowStyle)
  static QStringList ArrowStyles() { return {QStringLiteral("Solid"), QStringLiteral("Chevron")}; }
  KV_INT(ArrowSize)
  KV_INT(ArrowWidth)
  KV_INT(ButtonWidth)
  KV_INT(ListHeight)
  KV_PICTURE(Picture)

  bool IsDroppedDown() const { return dropped_; }
  // 1-based selected entry, -1 for none.
  int ListIndex() const { return listIndex_; }
  // Clamped to the item count; 0 or less clears the selection (see the class note).
  void setListIndex(int n);
  kvListBox *ListBoxCtrl() const { return list_; }

  // False when a BeforeDropDown handler cancelled (or no list could be found).
  bool ShowDropDown();
  void HideDropDown();
  // The control that drops down: the named one or the built-in list.
  QWidget *DropDownWidget() const;

signals:
  void ListClick(kv::kvListItem *LI);
  void ListIndexChanged(int NewListIndex, int OldListIndex);
  void Click();
  void BeforeDropDown(QWidget *DropDownObj, bool &Cancel);
  void BeforeDropDownResize(QWidget *DropDownObj, bool &Cancel);
  void AfterHide(QWidget *DropDownObj);

protected:
  bool setSpecialMember(const std::string &member, const QVariant &value) override;
  QVariant specialMember(const std::string &member) const override;
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::ComboBox; }
  void accessiblePress() override { emit Click(); }

private:
  void pick(kvListItem *item);
  void checkOwnerMoved();
  void restoreExternal();

  kvListBox *list_ = nullptr;
  QFrame *popup_ = nullptr;
  int listIndex_ = -1;
  bool dropped_ = false;
  QTimer ownerPoll_;
  QRect ownerGeometry_;
  QPoint ownPosition_;
  // A named control borrowed for the drop-down, and where it came from.
  QPointer<QWidget> external_;
  QPointer<QWidget> externalParent_;
  QRect externalGeometry_;
  bool externalVisible_ = false;
};

} // namespace kv
