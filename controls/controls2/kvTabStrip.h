// A strip of tabs in one or more rows, above (TabPosition 1) or below
// (TabPosition 0) a client area for the host's pages. The selected tab is drawn
// TabGrow pixels larger and merges with the client area. A click on a tab, the
// arrow keys and a tab's access key (Alt + the letter after "&") select and
// raise Click(new, previous); writing TabListIndex selects without Click. After
// every layout DimensionChange reports the client area in pixels.
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvControlBase.h"
#include "controls/controls2/kvControls2Export.h"
#include "controls/controls2/kvTabItem.h"

#include <vector>

namespace kv {

enum ekv_TabPosition : std::int32_t { ekv_tabs_Bottom = 0, ekv_tabs_Top = 1 };
// 0 tabs with rounded top corners joined to the client area, 1 separate buttons.
enum ekv_TabStyle : std::int32_t { ekv_tabstyle_Tabs = 0, ekv_tabstyle_Buttons = 1 };

class KVCONTROLS2_EXPORT kvTabStrip : public kvControlBase {
  Q_OBJECT
public:
  explicit kvTabStrip(QWidget *parent = nullptr);
  ~kvTabStrip() override;

  int AddPicture(const QImage &picture);
  int NumPictures() const { return static_cast<int>(pictures_.size()); }
  QImage TabPicture(int index) const;
  KV_INT(PictureWidth)
  KV_INT(PictureHeight)
  int TabCount() const { return tabs_.ItemCount(); }
  kvTabItem *TabItem(int index) const;
  KV_INT(TabGradient)
  KV_FLAG(AutoUpdate)
  KV_FLAG(ShowFocus)
  KV_FLAG(ShowHotTrack)
  KV_FLAG(AutoAssignRows)
  KV_FLAG(AutoAssignPreserveOrder)
  KV_INT(TabPosition)
  KV_INT(TabMargin)
  KV_INT(TabGrow)
  KV_INT(TabStyle)
  static QStringList TabStyles() { return {QStringLiteral("Tabs"), QStringLiteral("Buttons")}; }
  KV_FLAG(HasClientArea)
  KV_INT(ClientHeight)
  KV_FLAG(AutoSize)
  KV_FLAG(TransparentBackground)
  KV_INT(CaptionMargin)
  KV_INT(TabBorderMargin)
  KV_INT(CornerRadius)
  int TabListIndex() const { return integer("TabListIndex"); }
  // 1..TabCount selects and repaints (no Click); other values are ignored.
  void setTabListIndex(int index);
  KV_FLAG(MultiRow)
  KV_FLAG(JustifyTabWidth)
  KV_FONT(Font)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_Tab)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Text)
  KV_COLOUR(Colour_TextHot)
  KV_COLOUR(Colour_HotTrack)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)
  KV_FLAG(WideChar)

  void Clear();
  kvTabItem *Add(const QString &text);
  // Scrolls a single, too-wide row so that the tab is fully shown.
  void MakeTabVisible(int tabIndex);
  bool Remove(int index);
  void GetClientDimensions(int &Top, int &Left, int &right, int &Bottom) const;
  // Height of the tab rows including the selected tab's growth.
  int TabRowsHeight() const { return rowsHeight_; }
  int RowCount() const { return rowCount_; }
  // The tab under a point (0 for none).
  int TabAt(const QPoint &pos) const;

signals:
  void Click(int TabListIndex, int LastTabListIndex);
  void MouseUp(int Button, int Shift, int x, int Y, bool OnControl, int TabIndex);
  void DimensionChange(int Top, int Left, int right, int Bottom);

protected:
  void memberChanged(const std::string &member) override;
  bool setSpecialMember(const std::string &member, const QVariant &value) override;
  QVariant specialMember(const std::string &member) const override;
  void readExtra(const PropertyStore &store) override;
  void writeExtra(PropertyStore &store) const override;
  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool event(QEvent *event) override;
  void raiseMouseUp(int button, int shift, int x, int y, bool onControl) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }

private:
  void tabChanged(kvCollectionItem &item, std::string_view property);
  void userSelect(int index);
  bool usable(int index) const;
  QRect drawnRect(int index) const;
  void grabAccessKeys();
  // The layout's steps: natural widths (indexed by tab, and the row height),
  // rows from the flow or from the tabs' RowNum values, then each row's rectangles.
  std::vector<int> measureTabs();
  std::vector<int> visibleTabs() const;
  void flowRows(const std::vector<int> &visible, const std::vector<int> &natural, int usable, int margin);
  void packRowNumbers(const std::vector<int> &visible);
  void placeRow(int row, const std::vector<int> &visible, const std::vector<int> &natural, int usable,
                int margin, int grow);

  cls_kvCollection tabs_;
  std::vector<QImage> pictures_;
  int rowsHeight_ = 0;
  int rowCount_ = 0;
  int rowHeight_ = 0;
  int scrollOffset_ = 0;
  int hotTab_ = 0;
  bool laying_ = false;
};

} // namespace kv
