/*
 * Draws and drives a strip of selectable tabs kept in a 1-based collection of kvTabItem, with a
 * separate 1-based picture list and the strip's settings registered as named members. A change to
 * any tab reaches tabChanged through the collection's MemberChanged hook and, with AutoUpdate on,
 * reruns layoutControl. That call measures the tabs, assigns visible tabs to rows, stores each
 * tab's rectangle in the item, grabs access keys and emits DimensionChange. Painting, hit testing,
 * the wheel and MakeTabVisible read those rectangles and the shared scrollOffset_. Clicks, arrow
 * and Home/End keys and access keys all select through userSelect.
 */
#include "controls/controls2/kvTabStrip.h"

#include "controls/common/kvStyle.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <map>

namespace kv {

namespace {
// A damaged store may claim any count; reading stops at these.
constexpr int kMaxStoredTabs = 1000;
constexpr int kMaxStoredPictures = 1000;
} // namespace

kvTabStrip::kvTabStrip(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("CornerRadius", "CornerRadius", std::int64_t{3});
  defineMember("WideChar", "WideChar", false);
  defineMember("CaptionMargin", "CaptionMargin", std::int64_t{2});
  defineMember("TabBorderMargin", "TabBorderMargin", std::int64_t{6});
  defineFont("Font", "Font");
  defineMember("JustifyTabWidth", "JustifyTabWidth", false);
  defineMember("MultiRow", "MultiRow", false);
  defineMember("TabListIndex", "TabIndex", std::int64_t{1});
  defineMember("TransparentBackground", "TransparentBackground", true);
  defineMember("HasClientArea", "HasClientArea", true);
  defineMember("AutoSize", "AutoSize", false);
  defineMember("AutoUpdate", "AutoUpdate", true);
  defineMember("ClientHeight", "ClientHeight", std::int64_t{100});
  defineMember("AutoAssignRows", "AutoAssignRows", false);
  defineMember("AutoAssignPreserveOrder", "AutoAssignPreserveOrder", false);
  defineMember("TabPosition", "TabPosition", std::int64_t{ekv_tabs_Top});
  defineMember("TabStyle", "TabStyle", std::int64_t{ekv_tabstyle_Tabs});
  defineMember("TabMargin", "TabMargin", std::int64_t{2});
  defineMember("TabGrow", "TabGrow", std::int64_t{2});
  defineMember("ShowFocus", "ShowFocus", true);
  defineMember("ShowHotTrack", "ShowHotTrack", true);
  defineMember("TabGradient", "TabGradient", std::int64_t{ekvgd_Top});
  defineMember("PictureWidth", "PictureWidth", std::int64_t{0});
  defineMember("PictureHeight", "PictureHeight", std::int64_t{0});
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Foreground", "Colour_Foreground", kvRGB(250, 250, 254));
  defineColour("Colour_Tab", "Colour_Tab", kvRGB(220, 220, 215));
  defineColour("Colour_Border", "Colour_Border", kvRGB(28, 81, 128));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(0, 0, 0));
  defineColour("Colour_HotTrack", "Colour_HotTrack", kvRGB(248, 179, 48));
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  tabs_.MemberChanged = [this](kvCollectionItem &item, std::string_view property) {
    tabChanged(item, property);
  };
  InitProperties();
}

kvTabStrip::~kvTabStrip() {
  tabs_.MemberChanged = nullptr;
}

// The returned value is the new count, which is also the picture's 1-based position: the first
// picture added returns 1.
int kvTabStrip::AddPicture(const QImage &picture) {
  pictures_.push_back(picture);
  return NumPictures();
}

QImage kvTabStrip::TabPicture(int index) const {
  return index >= 1 && index <= NumPictures() ? pictures_[static_cast<std::size_t>(index - 1)] : QImage();
}

kvTabItem *kvTabStrip::TabItem(int index) const {
  return tabs_.ItemAs<kvTabItem>(index).get();
}

void kvTabStrip::setTabListIndex(int index) {
  // With three tabs, 0 or 4 are ignored. The change goes through setMember, not userSelect, so no
  // Click is raised.
  if (index < 1 || index > TabCount()) {
    return;
  }
  setMember("TabListIndex", static_cast<std::int64_t>(index));
}

void kvTabStrip::Clear() {
  tabs_.Clear();
  scrollOffset_ = 0;
  hotTab_ = 0;
  setMember("TabListIndex", std::int64_t{0});
  if (AutoUpdate()) {
    layoutControl();
    update();
  }
}

kvTabItem *kvTabStrip::Add(const QString &text) {
  auto tab = std::make_shared<kvTabItem>(text);
  tabs_.Add(tab);
  // The first tab added to an empty strip, whose selection is 0, becomes selected. A valid
  // selection is kept.
  if (TabListIndex() < 1 || TabListIndex() > TabCount()) {
    setMember("TabListIndex", std::int64_t{1});
  }
  tabChanged(*tab, "Add");
  return tab.get();
}

bool kvTabStrip::Remove(int index) {
  if (!tabs_.Remove(index)) {
    return false;
  }
  // The selection follows its tab. With four tabs and tab 3 selected, removing tab 2 selects 2.
  // Removing tab 3 itself keeps the number, so the old tab 4 becomes selected. Removing a selected
  // last tab moves to the new last one. An empty strip selects 0.
  int selected = TabListIndex();
  if (selected > index || selected > TabCount()) {
    --selected;
  }
  setMember("TabListIndex", static_cast<std::int64_t>(TabCount() == 0 ? 0 : std::max(1, selected)));
  hotTab_ = 0;
  if (AutoUpdate()) {
    layoutControl();
    update();
  }
  return true;
}

// The item and property are not looked at. Every change redoes the whole layout and repaint unless
// AutoUpdate is off.
void kvTabStrip::tabChanged(kvCollectionItem &, std::string_view) {
  if (AutoUpdate()) {
    layoutControl();
    update();
  }
}

void kvTabStrip::memberChanged(const std::string &member) {
  if (member == "TabListIndex") {
    // Screen readers announce the strip by its selected tab.
    const kvTabItem *tab = TabItem(TabListIndex());
    setAccessibleName(tab != nullptr ? QString(tab->text_).remove('&') : QString());
  }
  // With AutoUpdate off, a member is only applied to the widget and the base class handling is
  // skipped. AutoUpdate itself always reaches the base class, so turning it back on is handled
  // there.
  if (!AutoUpdate() && member != "AutoUpdate") {
    applyMemberToWidget(member);
    return;
  }
  kvControlBase::memberChanged(member);
}

bool kvTabStrip::setSpecialMember(const std::string &member, const QVariant &value) {
  // The name is matched without regard to case. A non-integer value returns false. An integer
  // returns true even when setTabListIndex ignores it as out of range.
  if (QString::fromStdString(member).compare("TabListIndex", Qt::CaseInsensitive) == 0) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) {
      setTabListIndex(v);
    }
    return ok;
  }
  return false;
}

QVariant kvTabStrip::specialMember(const std::string &member) const {
  const QString m = QString::fromStdString(member);
  if (m.compare("TabCount", Qt::CaseInsensitive) == 0) {
    return TabCount();
  }
  if (m.compare("NumPictures", Qt::CaseInsensitive) == 0) {
    return NumPictures();
  }
  return {};
}

void kvTabStrip::readExtra(const PropertyStore &store) {
  tabs_.Clear();
  // Tabs come from keys TabItem1 to TabItemN and pictures from TabPicture1 onward, N being the
  // stored count.
  const int count = std::clamp(store.ReadInt("NumItems", 0), 0, kMaxStoredTabs);
  for (int i = 1; i <= count; ++i) {
    auto tab = std::make_shared<kvTabItem>();
    tab->ReadProperties(store, "TabItem" + std::to_string(i));
    tabs_.Add(tab);
  }
  pictures_.clear();
  const int pictures = std::clamp(store.ReadInt("NumPictures", 0), 0, kMaxStoredPictures);
  for (int i = 1; i <= pictures; ++i) {
    pictures_.push_back(decodePicture(store.ReadString("TabPicture" + std::to_string(i), "")));
  }
  scrollOffset_ = 0;
}

void kvTabStrip::writeExtra(PropertyStore &store) const {
  store.WriteProperty("NumItems", std::int64_t{TabCount()}, std::int64_t{0});
  for (int i = 1; i <= TabCount(); ++i) {
    TabItem(i)->WriteProperties(store, "TabItem" + std::to_string(i));
  }
  store.WriteProperty("NumPictures", std::int64_t{NumPictures()}, std::int64_t{0});
  for (int i = 1; i <= NumPictures(); ++i) {
    store.WritePropertyAlways("TabPicture" + std::to_string(i), encodePicture(TabPicture(i)));
  }
}

void kvTabStrip::layoutControl() {
  // Resizing for AutoSize comes back here; the outer call finishes the layout.
  if (laying_) {
    return;
  }
  // laying_ is set before the AutoSize resize below. That resize's resizeEvent calls back in and
  // returns at once, and the rows are then placed against the new height.
  laying_ = true;
  // Negative margins and growth count as 0. The usable width never drops below 1, even when the
  // strip is narrower than both margins.
  const int margin = std::max(0, TabMargin());
  const int grow = std::max(0, TabGrow());
  const std::vector<int> natural = measureTabs();
  const int usable = std::max(1, width() - 2 * margin);
  const std::vector<int> visible = visibleTabs();
  if (AutoAssignRows()) {
    flowRows(visible, natural, usable, margin);
  } else {
    packRowNumbers(visible);
  }
  rowCount_ = 0;
  for (int i : visible) {
    rowCount_ = std::max(rowCount_, TabItem(i)->layoutRow_);
  }
  // rowCount_ is the highest row given to a visible tab; with none visible the rows take no
  // height. Two 24-pixel rows with TabGrow 2 give 50, leaving room for the selected tab to grow.
  rowsHeight_ = rowCount_ > 0 ? rowCount_ * rowHeight_ + grow : 0;

  if (AutoSize()) {
    // AutoSize adds the client height and 2 border pixels, or 1 pixel for the dividing line
    // without a client area: 50 + 100 + 2 = 152.
    const int wanted = rowsHeight_ + (HasClientArea() ? std::max(0, ClientHeight()) + 2 : 1);
    if (height() != wanted) {
      resize(width(), wanted);
    }
  }
  for (int row = 1; row <= rowCount_; ++row) {
    placeRow(row, visible, natural, usable, margin, grow);
  }
  for (int i = 1; i <= TabCount(); ++i) {
    if (!TabItem(i)->visible_) {
      TabItem(i)->rect_ = QRect();
    }
  }
  grabAccessKeys();
  laying_ = false;
  int t = 0;
  int l = 0;
  int r = 0;
  int b = 0;
  GetClientDimensions(t, l, r, b);
  emit DimensionChange(t, l, r, b);
}

std::vector<int> kvTabStrip::measureTabs() {
  const QFont base = Font();
  const int cm = std::max(0, CaptionMargin());
  const int bm = std::max(0, TabBorderMargin());
  // Slot 0 is unused so natural[i] matches tab i. Hidden tabs are measured too, so their fonts and
  // pictures still set the row height.
  std::vector<int> natural(static_cast<std::size_t>(TabCount() + 1), 0);
  int textHeight = QFontMetrics(base).height();
  int picHeight = 0;
  for (int i = 1; i <= TabCount(); ++i) {
    const kvTabItem *tab = TabItem(i);
    const QFontMetrics fm(tab->font_.value_or(base));
    // textHeight starts from the strip's font even when every tab has its own. A 15-pixel caption
    // and a 16-pixel picture with CaptionMargin 2 give rows 16 + 4 + 6 = 26 high.
    textHeight = std::max(textHeight, fm.height());
    // The width is the border margin on both sides plus the caption without ampersands. When there
    // is also text, the picture adds its width and a CaptionMargin + 2 gap. With margins 6 and 2,
    // text 40 and picture 16, this is 12 + 40 + 16 + 4 = 72.
    int w = 2 * bm + fm.horizontalAdvance(QString(tab->text_).remove('&'));
    if (!tab->picture_.isNull()) {
      const int pw = PictureWidth() > 0 ? PictureWidth() : tab->picture_.width();
      picHeight = std::max(picHeight, PictureHeight() > 0 ? PictureHeight() : tab->picture_.height());
      w += pw + (tab->text_.isEmpty() ? 0 : cm + 2);
    }
    natural[static_cast<std::size_t>(i)] = tab->tabWidth_ > 0 ? tab->tabWidth_ : w;
  }
  // Every row is as tall as the tallest caption or picture of any tab.
  rowHeight_ = std::max(textHeight, picHeight) + 2 * cm + 6;
  return natural;
}

std::vector<int> kvTabStrip::visibleTabs() const {
  std::vector<int> visible;
  for (int i = 1; i <= TabCount(); ++i) {
    if (TabItem(i)->visible_) {
      visible.push_back(i);
    }
  }
  return visible;
}

void kvTabStrip::flowRows(const std::vector<int> &visible, const std::vector<int> &natural, int usable,
                          int margin) {
  int row = 1;
  int x = 0;
  for (int i : visible) {
    const int w = natural[static_cast<std::size_t>(i)];
    // A tab starts a new row when it would pass the usable width and the row already holds a tab,
    // so an over-wide tab sits alone. With usable 200, margin 2 and widths 80, 80, 80, x runs 0,
    // 82, 164, and the third tab moves to row 2.
    if (x > 0 && x + w > usable) {
      ++row;
      x = 0;
    }
    TabItem(i)->layoutRow_ = row;
    x += w + margin;
  }
}

void kvTabStrip::packRowNumbers(const std::vector<int> &visible) {
  // Gaps in the numbering (rows 1 and 5 only) would leave empty rows on screen.
  std::map<int, int> packed;
  // std::map keeps RowNum values ascending, so RowNum 1, 3 and 5 become rows 1, 2 and 3. Hidden
  // tabs' numbers are left out.
  for (int i : visible) {
    packed[TabItem(i)->rowNum_] = 0;
  }
  int n = 0;
  for (auto &entry : packed) {
    entry.second = ++n;
  }
  for (int i : visible) {
    TabItem(i)->layoutRow_ = packed[TabItem(i)->rowNum_];
  }
}

void kvTabStrip::placeRow(int row, const std::vector<int> &visible, const std::vector<int> &natural,
                          int usable, int margin, int grow) {
  std::vector<int> members;
  int total = 0;
  for (int i : visible) {
    if (TabItem(i)->layoutRow_ == row) {
      members.push_back(i);
      total += natural[static_cast<std::size_t>(i)];
    }
  }
  if (members.empty()) {
    return;
  }
  const int gaps = margin * static_cast<int>(members.size() - 1);
  const bool tooWide = total + gaps > usable;
  // Tabs stretch to the usable width under JustifyTabWidth. They shrink to it when MultiRow is on
  // and the row is too wide.
  const bool fill = JustifyTabWidth() || (MultiRow() && tooWide);
  // Only a lone row that does not fit is scrolled, by MakeTabVisible.
  const int offset = (!fill && tooWide && rowCount_ == 1) ? scrollOffset_ : 0;
  // With tabs on top, row 1 is lowest: two 24-pixel rows and TabGrow 2 put row 1 at y 26 and row 2
  // at y 2. Below, a 200-pixel strip with rowsHeight_ 50 puts row 1 at 150 and row 2 at 174.
  const bool top = TabPosition() != ekv_tabs_Bottom;
  // Row 1 sits next to the client area.
  const int rowTop =
      top ? grow + (rowCount_ - row) * rowHeight_ : height() - rowsHeight_ + (row - 1) * rowHeight_;
  int x = margin - offset;
  int spread = usable - gaps;
  int remaining = total;
  for (std::size_t k = 0; k < members.size(); ++k) {
    const int i = members[k];
    int w = natural[static_cast<std::size_t>(i)];
    // remaining > 0 keeps the division off a zero total. Usable 300, margin 2 and widths 50, 100,
    // 50 give spread 296. The tabs get 74, then 100 * 222 / 150 = 148, and the last takes the
    // remaining 74.
    if (fill && remaining > 0) {
      // Share out the row's width in proportion, the last tab taking the rest.
      w = k + 1 == members.size() ? spread
                                  : static_cast<int>(static_cast<double>(w) * spread / remaining + 0.5);
      spread -= w;
      remaining -= natural[static_cast<std::size_t>(i)];
    }
    TabItem(i)->rect_ = QRect(x, rowTop, std::max(1, w), rowHeight_);
    x += w + margin;
  }
}

// The client area is inset one pixel for its border. With tabs on top, rowsHeight_ 50 and height
// 200, Top is 51 and Bottom 199.
void kvTabStrip::GetClientDimensions(int &Top, int &Left, int &right, int &Bottom) const {
  Left = 1;
  right = width() - 1;
  if (TabPosition() != ekv_tabs_Bottom) {
    Top = rowsHeight_ + 1;
    Bottom = height() - 1;
  } else {
    Top = 1;
    Bottom = height() - rowsHeight_ - 1;
  }
}

void kvTabStrip::grabAccessKeys() {
  for (int i = 1; i <= TabCount(); ++i) {
    kvTabItem *tab = TabItem(i);
    // Earlier grabs are released first so repeated layouts do not pile up registrations for the
    // same tab.
    if (tab->shortcutId_ != 0) {
      releaseShortcut(tab->shortcutId_);
      tab->shortcutId_ = 0;
    }
    const QKeySequence key = QKeySequence::mnemonic(tab->text_);
    if (!key.isEmpty() && tab->visible_) {
      tab->shortcutId_ = grabShortcut(key, Qt::WindowShortcut);
    }
  }
}

void kvTabStrip::MakeTabVisible(int tabIndex) {
  const kvTabItem *tab = TabItem(tabIndex);
  if (tab == nullptr || !tab->visible_) {
    return;
  }
  // The stored rectangle already includes the current scroll, so only the excess past a margin is
  // added or removed. With width 300, margin 2 and a right edge at 340, 43 is added. The offset
  // stays at 0 or above and only moves tabs when placeRow applies it.
  const QRect r = tab->rect_;
  const int margin = std::max(0, TabMargin());
  int offset = scrollOffset_;
  if (r.left() < margin) {
    offset -= margin - r.left();
  } else if (r.right() > width() - 1 - margin) {
    offset += r.right() - (width() - 1 - margin);
  }
  offset = std::max(0, offset);
  if (offset != scrollOffset_) {
    scrollOffset_ = offset;
    layoutControl();
    update();
  }
}

bool kvTabStrip::usable(int index) const {
  const kvTabItem *tab = TabItem(index);
  return tab != nullptr && tab->visible_ && tab->enabled_;
}

QRect kvTabStrip::drawnRect(int index) const {
  const kvTabItem *tab = TabItem(index);
  if (tab == nullptr) {
    return {};
  }
  QRect r = tab->rect_;
  // With TabGrow 2 and tabs on top, a 72 x 24 rectangle at (10, 26) is drawn as 76 x 27 at (8,
  // 24). The extra bottom pixel covers the client area's border line.
  if (index == TabListIndex()) {
    const int grow = std::max(0, TabGrow());
    // The selected tab grows away from the client area and reaches into its border.
    r = TabPosition() != ekv_tabs_Bottom ? r.adjusted(-grow, -grow, grow, 1)
                                         : r.adjusted(-grow, -1, grow, grow);
  }
  return r;
}

int kvTabStrip::TabAt(const QPoint &pos) const {
  // The selected tab is tested first because its grown shape overlaps its neighbours. Disabled
  // tabs are still returned by the loop; userSelect rejects them.
  const int selected = TabListIndex();
  if (usable(selected) && drawnRect(selected).contains(pos)) {
    return selected;
  }
  for (int i = 1; i <= TabCount(); ++i) {
    if (TabItem(i)->visible_ && TabItem(i)->rect_.contains(pos)) {
      return i;
    }
  }
  return 0;
}

void kvTabStrip::userSelect(int index) {
  if (!usable(index)) {
    return;
  }
  // Clicking the already selected tab still raises Click, with both indexes equal.
  const int previous = TabListIndex();
  setMember("TabListIndex", static_cast<std::int64_t>(index));
  MakeTabVisible(index);
  update();
  emit Click(index, previous);
}

void kvTabStrip::resizeEvent(QResizeEvent *event) {
  kvControlBase::resizeEvent(event);
  // Row flow and widths depend on the width, so each resize relays the strip out.
  layoutControl();
}

void kvTabStrip::showEvent(QShowEvent *event) {
  kvControlBase::showEvent(event);
  layoutControl();
}

void kvTabStrip::mousePressEvent(QMouseEvent *event) {
  kvControlBase::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    userSelect(TabAt(event->position().toPoint()));
  }
}

void kvTabStrip::raiseMouseUp(int button, int shift, int x, int y, bool onControl) {
  emit kvControlBase::MouseUp(button, shift, x, y, onControl);
  emit MouseUp(button, shift, x, y, onControl, TabAt(QPoint(x, y)));
}

void kvTabStrip::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  const int hot = TabAt(event->position().toPoint());
  // Repaints only when the mouse enters a different tab or leaves all tabs.
  if (hot != hotTab_) {
    hotTab_ = hot;
    update();
  }
}

void kvTabStrip::leaveEvent(QEvent *event) {
  kvControlBase::leaveEvent(event);
  hotTab_ = 0;
  update();
}

void kvTabStrip::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  int step = 0;
  // Up acts as Left and Down as Right. The search skips unselectable tabs and stops at either end
  // without wrapping.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
    step = -1;
  } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
    step = 1;
  } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
    const bool home = event->key() == Qt::Key_Home;
    // Home scans upward from the first tab and End downward from the last. The first usable tab
    // found is selected, unless it already is, in which case no Click is raised.
    for (int i = home ? 1 : TabCount(); i >= 1 && i <= TabCount(); i += home ? 1 : -1) {
      if (usable(i)) {
        if (i != TabListIndex()) {
          userSelect(i);
        }
        break;
      }
    }
    return;
  }
  if (step == 0) {
    return;
  }
  for (int i = TabListIndex() + step; i >= 1 && i <= TabCount(); i += step) {
    if (usable(i)) {
      userSelect(i);
      return;
    }
  }
}

void kvTabStrip::wheelEvent(QWheelEvent *event) {
  // A single row wider than the strip scrolls under the wheel.
  int right = 0;
  for (int i = 1; i <= TabCount(); ++i) {
    right = std::max(right, TabItem(i)->rect_.right() + scrollOffset_);
  }
  // right is taken without the scroll, so overflow is how far the unscrolled row passes the strip:
  // right edge 499, margin 2 and width 300 give 202. Each full 120-unit notch moves 40 pixels,
  // clamped to 0..202; wheeling down increases the offset.
  const int overflow = right + 1 + std::max(0, TabMargin()) - width();
  const int notches = event->angleDelta().y() / 120 + event->angleDelta().x() / 120;
  // With several rows, no overflow, or less than one full notch, the event is ignored and can pass
  // to the parent.
  if (rowCount_ != 1 || overflow <= 0 || notches == 0) {
    event->ignore();
    return;
  }
  scrollOffset_ = std::clamp(scrollOffset_ - notches * 40, 0, overflow);
  layoutControl();
  update();
  event->accept();
}

bool kvTabStrip::event(QEvent *event) {
  if (event->type() == QEvent::Shortcut) {
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    for (int i = 1; i <= TabCount(); ++i) {
      if (TabItem(i)->shortcutId_ == shortcut->shortcutId()) {
        userSelect(i);
        return true;
      }
    }
  } else if (event->type() == QEvent::ToolTip) {
    // Tooltips are always consumed here. A tab's own text is shown; over a tab without one, or
    // over no tab, any shown tooltip is hidden.
    auto *help = static_cast<QHelpEvent *>(event);
    const kvTabItem *tab = TabItem(TabAt(help->pos()));
    if (tab != nullptr && !tab->toolTip_.isEmpty()) {
      QToolTip::showText(help->globalPos(), tab->toolTip_, this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return kvControlBase::event(event);
}

void kvTabStrip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (!TransparentBackground()) {
    p.fillRect(rect(), qcolour("Colour_Background"));
  }
  const bool top = TabPosition() != ekv_tabs_Bottom;
  const QColor border =
      isEnabled() ? qcolour("Colour_Border") : disabledColour(qcolour("Colour_Border"), Qt::white);
  const QColor client = qcolour("Colour_Foreground");
  if (HasClientArea()) {
    const QRect area = top ? QRect(0, rowsHeight_, width(), height() - rowsHeight_)
                           : QRect(0, 0, width(), height() - rowsHeight_);
    drawRoundedBox(p, area, 2, client, border, 1);
  } else if (rowCount_ > 0) {
    p.fillRect(QRect(0, top ? rowsHeight_ : height() - rowsHeight_ - 1, width(), 1), border);
  }
  const int radius = std::max(0, CornerRadius());
  const bool buttons = TabStyle() == ekv_tabstyle_Buttons;
  auto tabPath = [&](const QRectF &r) {
    QPainterPath path;
    if (buttons) {
      path.addRoundedRect(r, radius, radius);
      return path;
    }
    // Rounded on the side away from the client area, square where it joins it.
    const double rad = std::min<double>(radius, std::min(r.width(), r.height()) / 2);
    if (top) {
      path.moveTo(r.bottomLeft());
      path.lineTo(r.left(), r.top() + rad);
      path.quadTo(r.topLeft(), QPointF(r.left() + rad, r.top()));
      path.lineTo(r.right() - rad, r.top());
      path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rad));
      path.lineTo(r.bottomRight());
    } else {
      path.moveTo(r.topLeft());
      path.lineTo(r.left(), r.bottom() - rad);
      path.quadTo(r.bottomLeft(), QPointF(r.left() + rad, r.bottom()));
      path.lineTo(r.right() - rad, r.bottom());
      path.quadTo(r.bottomRight(), QPointF(r.right(), r.bottom() - rad));
      path.lineTo(r.topRight());
    }
    return path;
  };
  const QFont base = Font();
  const int selected = TabListIndex();
  auto drawTab = [&](int i) {
    const kvTabItem *tab = TabItem(i);
    if (!tab->visible_ || tab->rect_.isEmpty()) {
      return;
    }
    const bool isSelected = i == selected;
    const bool hot = ShowHotTrack() && i == hotTab_ && tab->enabled_ && isEnabled();
    const QRect r = drawnRect(i);
    // Half-pixel insets put the 1-pixel pen on pixel centres. Tabs keep their client-side edge so
    // the fill reaches the border.
    const QRectF rf = QRectF(r).adjusted(0.5, 0.5, -0.5, buttons ? -0.5 : 0);
    const QColor fill = isSelected ? client : qcolour("Colour_Tab");
    const QColor light = gradientPartner(fill, Gradient_S(), Gradient_V());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = tabPath(rf);
    p.fillPath(path, isSelected ? QBrush(client) : gradientBrush(rf, light, fill, TabGradient()));
    p.setPen(QPen(border, 1));
    p.drawPath(path);
    if (hot || isSelected) {
      // A bar on the outer edge: hot colour under the mouse, border colour when selected.
      const QColor bar = hot ? qcolour("Colour_HotTrack") : mixColour(border, client, 0.35);
      // When the selected tab is also under the mouse, the hot colour wins over the mixed border
      // colour.
      const QRectF strip = top ? QRectF(rf.left() + 1.5, rf.top() + 0.5, rf.width() - 3, 2.5)
                               : QRectF(rf.left() + 1.5, rf.bottom() - 3, rf.width() - 3, 2.5);
      p.setPen(Qt::NoPen);
      p.setBrush(bar);
      p.drawRoundedRect(strip, 1.2, 1.2);
    }
    p.restore();
    const int bm = std::max(0, TabBorderMargin());
    QRect inner = r.adjusted(bm, 0, -bm, 0);
    const QColor text = !tab->enabled_ || !isEnabled() ? disabledColour(qcolour("Colour_Text"), fill)
                        : hot                          ? qcolour("Colour_TextHot")
                                                       : qcolour("Colour_Text");
    // Captions are centred when the tab sets Centered, has a fixed width, or may be stretched by
    // JustifyTabWidth or MultiRow. Otherwise they start at the left.
    const int align = (tab->centered_ || tab->tabWidth_ > 0 || JustifyTabWidth() || MultiRow())
                          ? Qt::AlignHCenter
                          : Qt::AlignLeft;
    drawPictureAndText(p, inner, tab->picture_, PictureWidth(), PictureHeight(), 0,
                       std::max(0, CaptionMargin()) + 2, tab->text_, tab->font_.value_or(base), text,
                       tab->enabled_ && isEnabled(), align | Qt::TextShowMnemonic);
    if (isSelected && hasFocus() && ShowFocus()) {
      drawFocusRing(p, r.adjusted(3, top ? 4 : 2, -3, top ? -2 : -4), 3, mixColour(border, client, 0.2));
    }
  };
  // The selected tab is drawn last so its grown shape covers its neighbours' edges.
  for (int i = 1; i <= TabCount(); ++i) {
    if (i != selected) {
      drawTab(i);
    }
  }
  if (selected >= 1 && selected <= TabCount()) {
    drawTab(selected);
  }
}

} // namespace kv
