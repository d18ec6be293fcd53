// One tab of a kvTabStrip. Changes are reported by name to the strip's
// collection, which lays the strip out again.
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/controls2/kvControls2Export.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace kv {

class KVCONTROLS2_EXPORT kvTabItem : public kvCollectionItem {
public:
  explicit kvTabItem(const QString &text = QString()) : text_(text) {}

  QString Tag() const { return tag_; }
  void setTag(const QString &v);
  // The tab's icon; a null image clears it.
  QImage Picture() const { return picture_; }
  void setPicture(const QImage &v);
  std::optional<QFont> Font() const { return font_; }
  void setFont(const std::optional<QFont> &v);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool v);
  QString Text() const { return text_; }
  void setText(const QString &v);
  QString ToolTipText() const { return toolTip_; }
  void setToolTipText(const QString &v);
  // A fixed width in pixels, or -1 to fit the text and picture.
  int TabWidth() const { return tabWidth_; }
  void setTabWidth(int v);
  int RowNum() const { return rowNum_; }
  void setRowNum(int v);
  bool Centered() const { return centered_; }
  void setCentered(bool v);
  bool Visible() const { return visible_; }
  void setVisible(bool v);
  // As laid out (the selected tab's growth not included).
  int Width() const { return rect_.width(); }
  int Height() const { return rect_.height(); }
  QRect Rect() const { return rect_; }
  std::int32_t Index() const { return CollectionLink().ListIndex(); }

  void ReadProperties(const PropertyStore &store, const std::string &prefix);
  void WriteProperties(PropertyStore &store, const std::string &prefix) const;

private:
  friend class kvTabStrip;
  void changed(const char *name) { CollectionLink().ReportChange(name); }

  QString tag_;
  QImage picture_;
  std::optional<QFont> font_;
  bool enabled_ = true;
  QString text_;
  QString toolTip_;
  int tabWidth_ = -1;
  int rowNum_ = 1;
  bool centered_ = false;
  bool visible_ = true;
  QRect rect_;
  int layoutRow_ = 1;
  int shortcutId_ = 0;
};

} // namespace kv
