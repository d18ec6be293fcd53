/*
 * Keeps a 1-based collection of text lines with optional pictures and fonts, lays them out as a
 * vertical strip of rows, and shows a window of that strip starting displayPosition_ pixels down.
 * A built-in scroll bar appears when the rows are taller than the box. measure caches each item's
 * natural size, relayout stacks the rows and sizes the scroll bar, and layoutAppended extends the
 * layout for a line added at the end. Item property changes arrive through items_.MemberChanged
 * and invalidate the layout; with AutoUpdate off, changes only set dirty_. Mouse, wheel and keys
 * go through IndexAt, nextSelectable and userSelect, which keep currentIndex_ (the keyboard row)
 * and hotIndex_ (the hovered row) separate from each item's selected flag.
 */
#include "controls/controls2/kvListBox.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"
#include "controls/controls2/kvScrollBar.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace kv {

namespace {
// A damaged store may claim any count; reading stops at these.
constexpr int kMaxStoredItems = 100000;
// readExtra reads counts above these caps as the cap and negative counts as zero.
constexpr int kMaxStoredPictures = 1000;
} // namespace

namespace {

// Relative luminance contrast of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b) {
  // Each channel is linearised and then weighted. The ratio runs from 1 for two equal colours to
  // 21 for black on white, (1 + 0.05) / (0 + 0.05).
  auto lum = [](const QColor &c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double la = lum(a);
  const double lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The wanted text colour, or the fallback when the wanted one cannot be read
// on that background.
QColor readable(const QColor &wanted, const QColor &background, const QColor &fallback) {
  // With the default colours, white selected text on Colour_Selected (49, 105, 198) has a contrast
  // near 4.9, so it stays white. White hot text on Colour_HotTrack (200, 218, 251) gives about
  // 1.4, so the row's normal text colour is used instead.
  return contrast(wanted, background) >= 3.0 ? wanted : fallback;
}

// The members measure() depends on.
bool changesItemSize(const std::string &member) {
  static constexpr const char *kSizeMembers[] = {"Font",         "ItemMargin",    "PictureColumn",
                                                 "PictureColumnMinWidth", "PictureWidth", "PictureHeight",
                                                 "PictureMargin", "VisualStyle"};
  const QString name = QString::fromStdString(member);
  for (const char *sizeMember : kSizeMembers) {
    // The match ignores case, so "font" or "FONT" also counts.
    if (name.compare(QLatin1String(sizeMember), Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

} // namespace

kvListBox::kvListBox(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("PictureWidth", "PictureWidth", std::int64_t{32});
  defineMember("PictureHeight", "PictureHeight", std::int64_t{32});
  defineMember("HotTracking", "HotTracking", true);
  defineMember("MultiSelect", "MultiSelect", false);
  defineMember("PictureColumn", "PictureColumn", false);
  defineMember("PictureColumnMinWidth", "PictureColumnMinWidth", std::int64_t{32});
  defineMember("RepeatRate", "RepeatRate", std::int64_t{100});
  defineMember("ScrollIncrement", "RepeatIncrement", std::int64_t{10});
  defineMember("ScrollWidth", "ScrollWidth", std::int64_t{16});
  defineMember("PictureMargin", "PictureMargin", std::int64_t{2});
  defineMember("ItemMargin", "ItemMargin", std::int64_t{1});
  defineMember("AutoUpdate", "AutoUpdate", true);
  defineMember("WideChar", "WideChar", false);
  defineMember("ResizeAtRunTime", "ResizeAtRunTime", false);
  defineMember("EqualHeights", "EqualHeights", false);
  defineMember("GradientHot", "GradientHot", std::int64_t{ekvgd_Top});
  defineMember("GradientSelected", "GradientSelected", std::int64_t{ekvgd_Top});
  defineMember("GradientSeparator", "GradientSeparator", std::int64_t{ekvgd_Top});
  defineMember("GradientPicColumn", "GradientPicColumn", std::int64_t{ekvgd_Left});
  defineFont("Font", "Font");
  defineColour("Colour_Background", "Colour_Background", kvRGB(255, 255, 255));
  defineColour("Colour_Border", "Colour_Border", kvRGB(123, 158, 189));
  defineColour("Colour_BorderHot", "Colour_BorderHot", kvRGB(49, 105, 198));
  defineColour("Colour_HotTrack", "Colour_HotTrack", kvRGB(200, 218, 251));
  defineColour("Colour_HotTrackBorder", "Colour_HotTrackBorder", kvRGB(123, 158, 189));
  defineColour("Colour_Selected", "Colour_Selected", kvRGB(49, 105, 198));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(255, 255, 255));
  defineColour("Colour_TextClicked", "Colour_TextClicked", kvRGB(255, 255, 255));
  defineColour("Colour_SeparatorLine", "Colour_SeparatorLine", kvRGB(123, 158, 189));
  defineColour("Colour_Separator1", "Colour_Separator1", kvRGB(238, 242, 250));
  defineColour("Colour_Separator2", "Colour_Separator2", kvRGB(214, 225, 243));
  defineColour("Colour_PictureColumn1", "Colour_PictureColumn1", kvRGB(246, 247, 252));
  defineColour("Colour_PictureColumn2", "Colour_PictureColumn2", kvRGB(222, 228, 242));
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  // A child bar, hidden until updateScrollBar finds the rows taller than the box; NoFocus keeps
  // keyboard focus on the list.
  scroll_ = new kvScrollBar(this);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->hide();
  // Bar moves set displayPosition_ directly rather than through setDisplayPosition, which would
  // write the value back to the bar.
  connect(scroll_, &kvScrollBar::ValueChanged, this, [this] {
    displayPosition_ = scroll_->Value();
    update();
  });
  // Property changes on items reach itemChanged through this hook.
  items_.MemberChanged = [this](kvCollectionItem &item, std::string_view property) {
    itemChanged(item, property);
  };
  mouseScrollTimer_.callOnTimeout(this, &kvListBox::mouseScrollTick);
  InitProperties();
}

kvListBox::~kvListBox() {
  // The hook captures this, so it is dropped before the box goes away.
  items_.MemberChanged = nullptr;
}

kvListItem *kvListBox::Item(int index) const {
  return items_.ItemAs<kvListItem>(index).get();
}

// An exact, case-sensitive text match. When several lines are equal the first one wins, and the
// result is 0 when none match.
int kvListBox::FindItem(const QString &text) const {
  for (int i = 1; i <= ItemCount(); ++i) {
    if (Item(i)->Text() == text) {
      return i;
    }
  }
  return 0;
}

int kvListBox::AddPicture(const QImage &picture) {
  pictures_.push_back(picture);
  // Returns the new picture's 1-based number, which equals the new count.
  return NumPictures();
}

QImage kvListBox::ListPicture(int index) const {
  // Numbers outside 1..NumPictures give a null image.
  return index >= 1 && index <= NumPictures() ? pictures_[static_cast<std::size_t>(index - 1)] : QImage();
}

void kvListBox::setAutoUpdate(bool on) {
  setMember("AutoUpdate", on);
}

kvListItem *kvListBox::Add(const QString &text) {
  // Inserting after the last index appends the line.
  return Insert(text, ItemCount());
}

kvListItem *kvListBox::AddWithTag(const QString &text, const QString &tag) {
  kvListItem *item = Add(text);
  item->tag_ = tag;
  return item;
}

kvListItem *kvListBox::Insert(const QString &text, int afterIndex) {
  auto item = std::make_shared<kvListItem>(text);
  items_.Insert(item, afterIndex);
  const int at = item->Index();
  // Rows at or after the new line move down one. With currentIndex_ 3 and a line inserted at 2,
  // currentIndex_ becomes 4.
  if (currentIndex_ >= at) {
    ++currentIndex_;
  }
  if (hotIndex_ >= at) {
    ++hotIndex_;
  }
  // With AutoUpdate on, an appended line is laid out on its own. Otherwise itemChanged lays out
  // every line again, or only marks the list dirty.
  if (AutoUpdate() && layoutAppended(*item)) {
    update();
  } else {
    itemChanged(*item, "Add");
  }
  return item.get();
}

bool kvListBox::Remove(int index) {
  if (!items_.Remove(index)) {
    return false;
  }
  auto shift = [index](int &i) {
    if (i == index) {
      i = 0;
    } else if (i > index) {
      --i;
    }
  };
  shift(currentIndex_);
  shift(hotIndex_);
  if (AutoUpdate()) {
    relayout();
    update();
  } else {
    dirty_ = true;
  }
  return true;
}

void kvListBox::Clear() {
  items_.Clear();
  currentIndex_ = 0;
  hotIndex_ = 0;
  displayPosition_ = 0;
  if (AutoUpdate()) {
    relayout();
    update();
  } else {
    dirty_ = true;
  }
}

int kvListBox::SelectedIndex() const {
  for (int i = 1; i <= ItemCount(); ++i) {
    if (Item(i)->Selected()) {
      return i;
    }
  }
  return 0;
}

void kvListBox::SelectOnly(int index) {
  for (int i = 1; i <= ItemCount(); ++i) {
    // Writes selected_ directly, bypassing the MemberChanged hook, so no relayout runs. An index
    // that is out of range or not selectable clears every selection.
    Item(i)->selected_ = (i == index) && selectable(i);
  }
  // currentIndex_ only moves to a real row, so SelectOnly(0) clears the selection but keeps the
  // keyboard row.
  if (index >= 1 && index <= ItemCount()) {
    currentIndex_ = index;
  }
  update();
}

void kvListBox::itemChanged(kvCollectionItem &member, std::string_view property) {
  auto *item = dynamic_cast<kvListItem *>(&member);
  // A Selected change leaves sizes alone. Any other property may change the item's size, so the
  // item must be measured again.
  if (item != nullptr && property != "Selected") {
    item->measured_ = false;
  }
  // When a line becomes selected by property in single-select mode, all other lines are deselected
  // and it takes the keyboard row.
  if (item != nullptr && property == "Selected" && item->selected_ && !MultiSelect()) {
    for (int i = 1; i <= ItemCount(); ++i) {
      if (Item(i) != item) {
        Item(i)->selected_ = false;
      }
    }
    currentIndex_ = item->Index();
  }
  if (AutoUpdate()) {
    relayout();
    update();
  } else {
    dirty_ = true;
  }
}

void kvListBox::memberChanged(const std::string &member) {
  // Fonts, margins and picture sizes change every item's size. Nothing else
  // does: re-measuring on colours or on AutoUpdate would measure the text of
  // every line each time a host adds lines in an AutoUpdate bracket.
  if (changesItemSize(member)) {
    for (int i = 1; i <= ItemCount(); ++i) {
      Item(i)->measured_ = false;
    }
  }
  // With AutoUpdate off the base handler is skipped, but a change to AutoUpdate itself always
  // reaches it.
  if (!AutoUpdate() && member != "AutoUpdate") {
    applyMemberToWidget(member);
    dirty_ = true; // laid out and drawn on Update or when AutoUpdate returns
    return;
  }
  kvControlBase::memberChanged(member);
  if (member == "AutoUpdate" && AutoUpdate()) {
    dirty_ = false;
  }
  if (member == "MultiSelect" && !MultiSelect()) {
    SelectOnly(SelectedIndex());
  }
}

bool kvListBox::setSpecialMember(const std::string &member, const QVariant &value) {
  // Names match regardless of case, and the value goes through setDisplayPosition, so it is
  // clamped.
  if (QString::fromStdString(member).compare("DisplayPosition", Qt::CaseInsensitive) == 0) {
    setDisplayPosition(value.toInt());
    return true;
  }
  return false;
}

QVariant kvListBox::specialMember(const std::string &member) const {
  const QString m = QString::fromStdString(member);
  if (m.compare("DisplayPosition", Qt::CaseInsensitive) == 0) {
    return DisplayPosition();
  }
  if (m.compare("TotalListHeight", Qt::CaseInsensitive) == 0) {
    return TotalListHeight();
  }
  if (m.compare("ItemCount", Qt::CaseInsensitive) == 0) {
    return ItemCount();
  }
  if (m.compare("WidestItem", Qt::CaseInsensitive) == 0) {
    return WidestItem();
  }
  if (m.compare("NumPictures", Qt::CaseInsensitive) == 0) {
    return NumPictures();
  }
  // Unknown names give an invalid QVariant.
  return {};
}

void kvListBox::readExtra(const PropertyStore &store) {
  // Stored lines replace the old ones rather than merging with them; they are read from the keys
  // ListItem1 to ListItemN in order.
  items_.Clear();
  const int count = std::clamp(store.ReadInt("NumItems", 0), 0, kMaxStoredItems);
  for (int i = 1; i <= count; ++i) {
    auto item = std::make_shared<kvListItem>();
    item->ReadProperties(store, "ListItem" + std::to_string(i));
    items_.Add(item);
  }
  pictures_.clear();
  const int pictures = std::clamp(store.ReadInt("NumPictures", 0), 0, kMaxStoredPictures);
  for (int i = 1; i <= pictures; ++i) {
    pictures_.push_back(decodePicture(store.ReadString("ListPicture" + std::to_string(i), "")));
  }
  // The keyboard row starts on the first stored selected line, or 0 if there is none. Hover and
  // scrolling start from the top.
  currentIndex_ = SelectedIndex();
  hotIndex_ = 0;
  displayPosition_ = 0;
}

void kvListBox::writeExtra(PropertyStore &store) const {
  store.WriteProperty("NumItems", std::int64_t{ItemCount()}, std::int64_t{0});
  for (int i = 1; i <= ItemCount(); ++i) {
    Item(i)->WriteProperties(store, "ListItem" + std::to_string(i));
  }
  store.WriteProperty("NumPictures", std::int64_t{NumPictures()}, std::int64_t{0});
  for (int i = 1; i <= NumPictures(); ++i) {
    // Each numbered picture key is written whatever its value.
    store.WritePropertyAlways("ListPicture" + std::to_string(i), encodePicture(ListPicture(i)));
  }
}

int kvListBox::pictureColumnWidth() const {
  if (!PictureColumn()) {
    return 0;
  }
  // The column fits the picture plus both margins and is never narrower than
  // PictureColumnMinWidth. With the defaults that is 32 + 2 * 2 = 36; with PictureWidth 16, margin
  // 2 and a minimum of 24 it is 24.
  return std::max(PictureColumnMinWidth(), PictureWidth() + 2 * std::max(0, PictureMargin()));
}

QRect kvListBox::listRect() const {
  // One pixel inside the border; when the scroll bar is shown, the rows stop one pixel left of it.
  QRect r = rect().adjusted(1, 1, -1, -1);
  if (scroll_->isVisibleTo(this)) {
    r.setRight(scroll_->geometry().left() - 1);
  }
  return r;
}

void kvListBox::layoutControl() {
  relayout();
}

void kvListBox::measure(kvListItem &item) const {
  // Sizes stay cached until itemChanged or memberChanged clears measured_.
  if (item.measured_) {
    return;
  }
  const QFontMetrics fm(item.font_.value_or(Font()));
  // A font 16 pixels high with ItemMargin 1 gives 16 + 2 + 2 = 20. A separator is 7 pixels tall
  // without text and font height + 4 with text. A line with a picture in the picture column is at
  // least the picture height plus both margins.
  int h = fm.height() + 2 * std::max(0, ItemMargin()) + 2;
  if (item.IsSeparator()) {
    h = item.text_.isEmpty() ? 7 : fm.height() + 4;
  } else if (PictureColumn() && !item.picture_.isNull()) {
    h = std::max(h, PictureHeight() + 2 * std::max(0, PictureMargin()));
  }
  item.naturalHeight_ = h;
  // Adds 12 pixels of padding to the picture column and the text width.
  item.width_ = pictureColumnWidth() + 12 + fm.horizontalAdvance(item.text_);
  item.measured_ = true;
}

void kvListBox::relayout() {
  dirty_ = false;
  int widest = 0;
  int tallest = 0;
  // Two passes are needed because EqualHeights needs the tallest non-separator row before any top
  // can be set.
  for (int i = 1; i <= ItemCount(); ++i) {
    kvListItem *item = Item(i);
    measure(*item);
    item->height_ = item->naturalHeight_;
    widest = std::max(widest, item->width_);
    if (!item->IsSeparator()) {
      tallest = std::max(tallest, item->height_);
    }
  }
  int y = 0;
  for (int i = 1; i <= ItemCount(); ++i) {
    kvListItem *item = Item(i);
    // With heights 20, 7 (a separator) and 24 and EqualHeights on, the rows become 24, 7 and 24,
    // with tops 0, 24 and 31 and a total of 55.
    if (EqualHeights() && !item->IsSeparator()) {
      item->height_ = tallest;
    }
    item->top_ = y;
    y += item->height_;
  }
  totalHeight_ = y;
  widest_ = widest;
  updateScrollBar();
}

bool kvListBox::layoutAppended(kvListItem &item) {
  // A line added at the end of an up-to-date list only extends it.
  if (dirty_ || EqualHeights() || item.Index() != ItemCount()) {
    return false;
  }
  measure(item);
  item.height_ = item.naturalHeight_;
  item.top_ = totalHeight_;
  totalHeight_ += item.height_;
  widest_ = std::max(widest_, item.width_);
  updateScrollBar();
  return true;
}

void kvListBox::updateScrollBar() {
  const int inner = std::max(0, height() - 2);
  // The bar appears only when the rows overflow and the box is wider than the bar plus 4 pixels.
  const bool needScroll = totalHeight_ > inner && width() > ScrollWidth() + 4;
  scroll_->setVisible(needScroll);
  if (needScroll) {
    scroll_->setGeometry(width() - 1 - ScrollWidth(), 1, ScrollWidth(), inner);
    // Scrolling stops when the last row reaches the bottom: 596 pixels of rows in a 298-pixel box
    // give a maximum of 298.
    const int maxPos = totalHeight_ - inner;
    scroll_->setSmallChange(std::max(1, ScrollIncrement()));
    scroll_->setLargeChange(std::max(1, inner));
    scroll_->setRepeatRate(RepeatRate());
    scroll_->setValueMax(maxPos);
    // The thumb takes the visible share of the track: the track is 298 - 2 * 16 = 266, the length
    // is 266 * 298 / 596 = 133, and it is never below 12.
    const int track = std::max(0, inner - 2 * ScrollWidth());
    scroll_->setSliderLength(totalHeight_ > 0 ? std::max(12, track * inner / totalHeight_) : track);
  }
  // Re-clamps the current position to the new total, for example after lines were removed.
  setDisplayPosition(displayPosition_);
}

void kvListBox::setDisplayPosition(int pixels) {
  const int visible = listRect().height();
  // Clamped so no gap is left below the last row: with 55 pixels of rows in a 100-pixel area the
  // position is always 0.
  const int maxPos = std::max(0, totalHeight_ - visible);
  displayPosition_ = std::clamp(pixels, 0, maxPos);
  if (scroll_->isVisibleTo(this) || !scroll_->isHidden()) {
    scroll_->setValue(displayPosition_);
  }
  update();
}

void kvListBox::EnsureVisible(int index) {
  kvListItem *item = Item(index);
  if (item == nullptr) {
    return;
  }
  // Row positions must be current before they are compared.
  if (dirty_) {
    relayout();
  }
  const int visible = listRect().height();
  // Scrolls by the least amount needed. With a 100-pixel area at position 0, a row at top 110 that
  // is 20 high moves the position to 30.
  if (item->top_ < displayPosition_) {
    setDisplayPosition(item->top_);
  } else if (item->top_ + item->height_ > displayPosition_ + visible) {
    setDisplayPosition(item->top_ + item->height_ - visible);
  }
}

int kvListBox::IndexAt(const QPoint &pos) const {
  const QRect r = listRect();
  if (!r.contains(pos)) {
    return 0;
  }
  // Converts the point to strip coordinates; a point below the last row returns 0.
  const int y = pos.y() - r.top() + displayPosition_;
  for (int i = 1; i <= ItemCount(); ++i) {
    const kvListItem *item = Item(i);
    if (y >= item->top_ && y < item->top_ + item->height_) {
      return i;
    }
  }
  return 0;
}

bool kvListBox::selectable(int index) const {
  const kvListItem *item = Item(index);
  return item != nullptr && item->enabled_ && !item->IsSeparator();
}

int kvListBox::nextSelectable(int from, int step) const {
  // The search starts one step past from. So from 0 with step 1 finds the first selectable line,
  // and from ItemCount + 1 with step -1 finds the last; the result is 0 when none is found.
  for (int i = from + step; i >= 1 && i <= ItemCount(); i += step) {
    if (selectable(i)) {
      return i;
    }
  }
  return 0;
}

void kvListBox::userSelect(int index) {
  // Index 0, separators and disabled lines are ignored, so clicks on empty space change nothing.
  if (!selectable(index)) {
    return;
  }
  currentIndex_ = index;
  if (MultiSelect()) {
    // Multi-select toggles the line; single-select makes it the only selected one.
    Item(index)->selected_ = !Item(index)->selected_;
  } else {
    SelectOnly(index);
  }
  EnsureVisible(index);
  update();
  emit Click(Item(index));
}

void kvListBox::setHot(int index) {
  // Unselectable lines, and hot tracking being off, both give no hot row.
  if (!HotTracking() || !selectable(index)) {
    index = 0;
  }
  if (index != hotIndex_) {
    hotIndex_ = index;
    update();
  }
}

void kvListBox::MoveHot(int delta) {
  // Starts from the hot row, else the selected line, else just before the first or just after the
  // last line. At either end the hot row stays where it is.
  int from = hotIndex_ != 0 ? hotIndex_ : (delta > 0 ? 0 : ItemCount() + 1);
  if (hotIndex_ == 0 && SelectedIndex() != 0) {
    from = SelectedIndex();
  }
  const int next = nextSelectable(from, delta > 0 ? 1 : -1);
  if (next != 0) {
    hotIndex_ = next;
    EnsureVisible(next);
    update();
  }
}

void kvListBox::StartMouseScroll() {
  mouseScrollTimer_.start(std::max(10, RepeatRate()));
}

void kvListBox::StopMouseScroll() {
  mouseScrollTimer_.stop();
}

void kvListBox::mouseScrollTick() {
  // Reads the cursor itself because the timer carries no mouse event. While a drag begun in
  // mousePressEvent is held above or below the rows, each tick scrolls by ScrollIncrement.
  const QPoint p = mapFromGlobal(QCursor::pos());
  const QRect r = listRect();
  if (p.y() < r.top()) {
    setDisplayPosition(displayPosition_ - std::max(1, ScrollIncrement()));
  } else if (p.y() > r.bottom()) {
    setDisplayPosition(displayPosition_ + std::max(1, ScrollIncrement()));
  }
}

void kvListBox::resizeEvent(QResizeEvent *event) {
  kvControlBase::resizeEvent(event);
  // A new height can show or hide the scroll bar and change the maximum position.
  relayout();
}

void kvListBox::mousePressEvent(QMouseEvent *event) {
  kvControlBase::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  // The timer runs from press to release, but it only scrolls while the cursor is above or below
  // the rows.
  StartMouseScroll();
  userSelect(IndexAt(event->position().toPoint()));
}

void kvListBox::mouseMoveEvent(QMouseEvent *event) {
  kvControlBase::mouseMoveEvent(event);
  setHot(IndexAt(event->position().toPoint()));
}

void kvListBox::mouseReleaseEvent(QMouseEvent *event) {
  StopMouseScroll();
  kvControlBase::mouseReleaseEvent(event);
}

void kvListBox::leaveEvent(QEvent *event) {
  kvControlBase::leaveEvent(event);
  hotIndex_ = 0;
  update();
}

void kvListBox::wheelEvent(QWheelEvent *event) {
  // Counted in whole 120-unit notches, so a delta smaller than one notch gives 0 and is ignored.
  // One notch up with ScrollIncrement 10 moves the position up 30 pixels.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0 && totalHeight_ > listRect().height()) {
    setDisplayPosition(displayPosition_ - notches * 3 * std::max(1, ScrollIncrement()));
    event->accept();
    return;
  }
  // Ignored when nothing can scroll, so the parent widget may handle the wheel.
  event->ignore();
}

void kvListBox::keyPressEvent(QKeyEvent *event) {
  kvControlBase::keyPressEvent(event);
  // The keyboard row, falling back to the first selected line.
  const int current = currentIndex_ != 0 ? currentIndex_ : SelectedIndex();
  // An estimate of rows per page: a 298-pixel area with a 16-pixel font gives 298 / 20 = 14.
  const int page = std::max(1, listRect().height() / std::max(1, QFontMetrics(Font()).height() + 4));
  int target = 0;
  switch (event->key()) {
  case Qt::Key_Down:
    target = nextSelectable(current, 1);
    break;
  case Qt::Key_Up:
    // With no keyboard row, Up goes to the last selectable line.
    target = current == 0 ? nextSelectable(ItemCount() + 1, -1) : nextSelectable(current, -1);
    break;
  case Qt::Key_Home:
    target = nextSelectable(0, 1);
    break;
  case Qt::Key_End:
    target = nextSelectable(ItemCount() + 1, -1);
    break;
  case Qt::Key_PageDown:
    target = nextSelectable(std::min(ItemCount(), current + page - 1), 1);
    if (target == 0) {
      target = nextSelectable(ItemCount() + 1, -1);
    }
    break;
  case Qt::Key_PageUp:
    target = nextSelectable(std::max(1, current - page + 1), -1);
    if (target == 0) {
      target = nextSelectable(0, 1);
    }
    break;
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // In single-select mode these keys raise Click for the current line without changing the
    // selection; in multi-select mode they toggle it.
    if (selectable(current)) {
      if (MultiSelect()) {
        userSelect(current);
      } else {
        emit Click(Item(current));
      }
    }
    return;
  default:
    return;
  }
  // Nothing happens when the target is already the current, selected line. In multi-select mode
  // the arrows only move the focus ring, and Space does the toggling.
  if (target != 0 && (target != current || !Item(target)->Selected())) {
    if (MultiSelect()) {
      currentIndex_ = target;
      EnsureVisible(target);
      update();
    } else {
      userSelect(target);
    }
  }
}

bool kvListBox::event(QEvent *event) {
  // Each line may carry its own tooltip. The event is claimed either way, and a line without a
  // tooltip hides any tooltip already shown.
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const kvListItem *item = Item(IndexAt(help->pos()));
    if (item != nullptr && !item->toolTip_.isEmpty()) {
      QToolTip::showText(help->globalPos(), item->toolTip_, this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return kvControlBase::event(event);
}

void kvListBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor back = qcolour("Colour_Background");
  p.fillRect(rect(), back);
  const QRect r = listRect();
  const int picCol = pictureColumnWidth();
  p.save();
  // Rows are clipped to the area inside the border and left of the scroll bar.
  p.setClipRect(r);
  if (picCol > 0) {
    const QRect column(r.left(), r.top(), picCol, r.height());
    p.fillRect(column, gradientBrush(column, qcolour("Colour_PictureColumn1"),
                                     qcolour("Colour_PictureColumn2"), GradientPicColumn()));
  }
  const QFont base = Font();
  const double s = Gradient_S();
  const double v = Gradient_V();
  for (int i = 1; i <= ItemCount(); ++i) {
    const kvListItem *item = Item(i);
    const QRect row(r.left(), r.top() + item->top_ - displayPosition_, r.width(), item->height_);
    // Rows lying wholly outside the visible area are skipped.
    if (row.bottom() < r.top() || row.top() > r.bottom()) {
      continue;
    }
    const QFont font = item->font_.value_or(base);
    p.setFont(font);
    if (item->IsSeparator()) {
      const QColor c1 = qcolour("Colour_Separator1");
      const QColor c2 = qcolour("Colour_Separator2");
      p.fillRect(row, gradientBrush(row, c1, c2, GradientSeparator()));
      // A one-pixel line along the separator's bottom edge.
      p.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), qcolour("Colour_SeparatorLine"));
      if (!item->text_.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(qcolour("Colour_Text"));
        p.drawText(row.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, item->text_);
      }
      continue;
    }
    // A non-negative colourText_ is the line's own colour; a negative value means the box's
    // Colour_Text.
    QColor textColour = item->colourText_ >= 0
                            ? cls_GDI::TranslateColour(static_cast<kvColour>(item->colourText_))
                            : qcolour("Colour_Text");
    const QRect face = row.adjusted(picCol > 0 ? picCol + 1 : 1, 1, -1, -1);
    if (item->selected_) {
      const QColor sel = qcolour("Colour_Selected");
      drawRoundedBox(p, face, 3, gradientBrush(face, gradientPartner(sel, s, 1.3), sel, GradientSelected()),
                     sel.darker(115), 1);
      // Selected and hot text fall back to the normal colour when they would be too faint against
      // their fill; see readable.
      textColour = readable(qcolour("Colour_TextClicked"), sel, textColour);
    } else if (i == hotIndex_ && HotTracking() && isEnabled()) {
      const QColor hot = qcolour("Colour_HotTrack");
      drawRoundedBox(p, face, 3, gradientBrush(face, gradientPartner(hot, s, v), hot, GradientHot()),
                     qcolour("Colour_HotTrackBorder"), 1);
      textColour = readable(qcolour("Colour_TextHot"), hot, textColour);
    }
    // Greying is applied last, so disabled lines stay grey even when selected or hot.
    if (!item->enabled_ || !isEnabled()) {
      textColour = disabledColour(textColour, back);
    }
    if (picCol > 0 && !item->picture_.isNull()) {
      QSize size(PictureWidth(), PictureHeight());
      // The picture is scaled to fit PictureWidth by PictureHeight while keeping its shape, then
      // centred in the column and the row.
      size = item->picture_.size().scaled(size, Qt::KeepAspectRatio);
      const QRect pic(r.left() + (picCol - size.width()) / 2, row.top() + (row.height() - size.height()) / 2,
                      size.width(), size.height());
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(pic, item->picture_);
    }
    p.setPen(textColour);
    const QFontMetrics fm(font);
    p.drawText(face.adjusted(5, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(item->text_, Qt::ElideRight, face.width() - 8));
    if (i == currentIndex_ && hasFocus()) {
      drawFocusRing(p, face, 3, mixColour(qcolour("Colour_Selected"), QColor(0, 0, 0), 0.2));
    }
  }
  p.restore();
  // The border is drawn after restore, outside the clip, in the hot colour while the box is
  // hovered or focused.
  const QColor border = qcolour(IsHot() || hasFocus() ? "Colour_BorderHot" : "Colour_Border");
  drawRoundedBox(p, rect(), 0, Qt::NoBrush, isEnabled() ? border : disabledColour(border, back), 1);
}

} // namespace kv
