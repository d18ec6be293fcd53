// A custom-drawn list of kvListItem entries: per-item text colours and fonts,
// heading bars ("Bar" separators), tool tips, an optional picture column, hot
// tracking, a vertical kvScrollBar when the items do not fit, and keyboard
// navigation. Selecting an item with the mouse or the keyboard raises Click(LI).
// With AutoUpdate off, changes are laid out and drawn only on Update.
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvControlBase.h"
#include "controls/controls2/kvControls2Export.h"
#include "controls/controls2/kvListItem.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace kv {

class kvScrollBar;

class KVCONTROLS2_EXPORT kvListBox : public kvControlBase {
  Q_OBJECT
public:
  explicit kvListBox(QWidget *parent = nullptr);
  ~kvListBox() override;

  KV_INT(PictureMargin)
  bool AutoUpdate() const { return flag("AutoUpdate"); }
  // Turning it on lays out and repaints at once.
  void setAutoUpdate(bool on);
  // The pixel row of the item list shown at the top.
  int DisplayPosition() const { return displayPosition_; }
  void setDisplayPosition(int pixels);
  int TotalListHeight() const { return totalHeight_; }
  KV_FLAG(WideChar)
  KV_FLAG(ResizeAtRunTime)
  KV_INT(ScrollWidth)
  KV_INT(RepeatRate)
  KV_INT(ScrollIncrement)
  // A picture list the host may use for items (1-based).
  int AddPicture(const QImage &picture);
  int NumPictures() const { return static_cast<int>(pictures_.size()); }
  QImage ListPicture(int index) const;
  KV_INT(GradientHot)
  KV_INT(GradientSelected)
  KV_INT(GradientSeparator)
  KV_INT(GradientPicColumn)
  KV_COLOUR(Colour_SeparatorLine)
  KV_COLOUR(Colour_Separator1)
  KV_COLOUR(Colour_Separator2)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_BorderHot)
  KV_COLOUR(Colour_HotTrack)
  KV_COLOUR(Colour_HotTrackBorder)
  KV_COLOUR(Colour_Selected)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_TextClicked)
  KV_COLOUR(Colour_PictureColumn1)
  KV_COLOUR(Colour_PictureColumn2)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_FLAG(MultiSelect)
  KV_FLAG(PictureColumn)
  KV_INT(PictureColumnMinWidth)
  KV_INT(PictureWidth)
  KV_INT(PictureHeight)
  KV_FLAG(HotTracking)
  KV_FONT(Font)
  KV_INT(ItemMargin)
  KV_FLAG(EqualHeights)

  kvListItem *Item(int index) const;
  // The index of the first item whose text is `text`; 0 when there is none.
  int FindItem(const QString &text) const;
  int ItemCount() const { return items_.ItemCount(); }
  // The width the widest item needs (text, margins and picture column).
  int WidestItem() const { return widest_; }

  kvListItem *Add(const QString &text);
  kvListItem *AddWithTag(const QString &text, const QString &tag);
  // After AfterIndex (0 puts it first; past the end appends).
  kvListItem *Insert(const QString &text, int afterIndex);
  bool Remove(int index);
  void Clear();
  void EnsureVisible(int index);
  // Scrolls towards the pointer while it is above or below the list.
  void StartMouseScroll();
  void StopMouseScroll();

  // The selected item (the first one with MultiSelect), 0 for none.
  int SelectedIndex() const;
  // Selects one item and clears the others (no Click); 0 clears all.
  void SelectOnly(int index);
  // The item under the mouse, and moving it from the keyboard (drop-down use).
  int HotIndex() const { return hotIndex_; }
  void MoveHot(int delta);
  int IndexAt(const QPoint &pos) const;

signals:
  void Click(kv::kvListItem *LI);

protected:
  void memberChanged(const std::string &member) override;
  bool setSpecialMember(const std::string &member, const QVariant &value) override;
  QVariant specialMember(const std::string &member) const override;
  void readExtra(const PropertyStore &store) override;
  void writeExtra(PropertyStore &store) const override;
  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::List; }

private:
  void itemChanged(kvCollectionItem &item, std::string_view property);
  void relayout();
  void measure(kvListItem &item) const;
  bool layoutAppended(kvListItem &item);
  void updateScrollBar();
  QRect listRect() const;
  int pictureColumnWidth() const;
  bool selectable(int index) const;
  int nextSelectable(int from, int step) const;
  void userSelect(int index);
  void setHot(int index);
  void mouseScrollTick();

  cls_kvCollection items_;
  std::vector<QImage> pictures_;
  kvScrollBar *scroll_ = nullptr;
  int displayPosition_ = 0;
  int totalHeight_ = 0;
  int widest_ = 0;
  int hotIndex_ = 0;
  int currentIndex_ = 0;
  bool dirty_ = false;
  QTimer mouseScrollTimer_;
};

} // namespace kv
