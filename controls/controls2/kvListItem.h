// One entry of a kvListBox. Every change is reported by name to the owning
// list's collection, which relays it to the list (repaint, relayout).
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/controls2/kvControls2Export.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

namespace kv {

class KVCONTROLS2_EXPORT kvListItem : public kvCollectionItem {
public:
  // The separator style that draws the item as a heading bar.
  static constexpr const char *SeparatorBar = "Bar";

  explicit kvListItem(const QString &text = QString()) : text_(text) {}

  QString Text() const { return text_; }
  void setText(const QString &v);
  QString Tag() const { return tag_; }
  void setTag(const QString &v);
  // The item's own text colour, or -1 for the list's Colour_Text.
  std::int64_t Colour_Text() const { return colourText_; }
  void setColour_Text(std::int64_t v);
  // "" for a normal item, "Bar" for a heading bar (not selectable).
  QString Separator() const { return separator_; }
  void setSeparator(const QString &v);
  // The separator styles the list draws.
  static QStringList Separators() { return {QString(), QString::fromLatin1(SeparatorBar)}; }
  bool IsSeparator() const { return !separator_.isEmpty(); }
  QString ToolTipText() const { return toolTip_; }
  void setToolTipText(const QString &v);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool v);
  // The item's own font, or none for the list's font.
  std::optional<QFont> Font() const { return font_; }
  void setFont(const std::optional<QFont> &v);
  bool Selected() const { return selected_; }
  void setSelected(bool v);
  QImage Picture() const { return picture_; }
  void setPicture(const QImage &v);
  QString SortKeyText() const { return sortKey_; }
  void setSortKey(const QString &v);
  // 1-based position in the list (0 when not in one).
  std::int32_t Index() const { return CollectionLink().ListIndex(); }
  // Laid out by the list.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int TopOfItem() const { return top_; }

  void ReadProperties(const PropertyStore &store, const std::string &prefix);
  void WriteProperties(PropertyStore &store, const std::string &prefix) const;

  std::string SortKey() const override { return sortKey_.toStdString(); }

private:
  friend class kvListBox;
  void changed(const char *name) { CollectionLink().ReportChange(name); }

  QString text_;
  QString tag_;
  std::int64_t colourText_ = -1;
  QString separator_;
  QString toolTip_;
  bool enabled_ = true;
  std::optional<QFont> font_;
  bool selected_ = false;
  QImage picture_;
  QString sortKey_;
  int width_ = 0;
  int height_ = 0;
  // Measured size, kept until the item or the list's look changes.
  bool measured_ = false;
  int naturalHeight_ = 0;
  int top_ = 0;
};

} // namespace kv
