/*
 * Holds one tab's settings. Each setter for a property that affects the strip's look stores the
 * value and, only when it differs, calls changed() with the property's name so the owning
 * collection hears of it; Tag and ToolTipText are stored without a report. ReadProperties and
 * WriteProperties move ten properties to and from a PropertyStore under keys of the form prefix +
 * ":Name", assigning fields directly without reporting. rect_, layoutRow_ and shortcutId_ are not
 * stored.
 */
#include "controls/controls2/kvTabItem.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

namespace kv {

void kvTabItem::setTag(const QString &v) {
  tag_ = v; // the host's text: no look depends on it
}
void kvTabItem::setPicture(const QImage &v) {
  // Only a null image replacing a null image is skipped. Any other call, even with an equal image,
  // stores it and reports Picture.
  if (v.isNull() && picture_.isNull()) {
    return;
  }
  picture_ = v;
  changed("Picture");
}
void kvTabItem::setFont(const std::optional<QFont> &v) {
  if (v != font_) {
    font_ = v;
    changed("Font");
  }
}
void kvTabItem::setEnabled(bool v) {
  if (v != enabled_) {
    enabled_ = v;
    changed("Enabled");
  }
}
void kvTabItem::setText(const QString &v) {
  if (v != text_) {
    text_ = v;
    changed("Text");
  }
}
void kvTabItem::setToolTipText(const QString &v) {
  toolTip_ = v;
}
void kvTabItem::setTabWidth(int v) {
  if (v != tabWidth_) {
    tabWidth_ = v;
    changed("TabWidth");
  }
}
void kvTabItem::setRowNum(int v) {
  // Rows are numbered from 1, so 0 or -3 become 1 before the comparison.
  v = std::max(1, v);
  if (v != rowNum_) {
    rowNum_ = v;
    changed("RowNum");
  }
}
void kvTabItem::setCentered(bool v) {
  if (v != centered_) {
    centered_ = v;
    changed("Centered");
  }
}
void kvTabItem::setVisible(bool v) {
  if (v != visible_) {
    visible_ = v;
    changed("Visible");
  }
}

void kvTabItem::ReadProperties(const PropertyStore &store, const std::string &prefix) {
  visible_ = store.ReadBool(prefix + ":Visible", true);
  enabled_ = store.ReadBool(prefix + ":Enabled", true);
  text_ = QString::fromStdString(store.ReadString(prefix + ":Text", ""));
  // A stored RowNum below 1 is raised to 1, the same rule setRowNum keeps.
  rowNum_ = std::max(1, store.ReadInt(prefix + ":RowNum", 1));
  picture_ = decodePicture(store.ReadString(prefix + ":Picture", ""));
  tabWidth_ = store.ReadInt(prefix + ":TabWidth", -1);
  toolTip_ = QString::fromStdString(store.ReadString(prefix + ":ToolTipText", ""));
  // The font is read only when its key exists, and WriteProperties writes it only when set. An
  // unset font therefore stays unset after a round trip and the strip's font is used for the tab.
  if (store.Contains(prefix + ":Font")) {
    font_ = cls_GDI::ToQFont(store.ReadFont(prefix + ":Font", FontSpec{}));
  } else {
    font_.reset();
  }
  tag_ = QString::fromStdString(store.ReadString(prefix + ":Tag", ""));
  centered_ = store.ReadBool(prefix + ":Centered", false);
}

void kvTabItem::WriteProperties(PropertyStore &store, const std::string &prefix) const {
  store.WriteProperty(prefix + ":Visible", visible_, true);
  store.WriteProperty(prefix + ":Enabled", enabled_, true);
  store.WriteProperty(prefix + ":Text", text_.toStdString(), std::string());
  store.WriteProperty(prefix + ":RowNum", std::int64_t{rowNum_}, std::int64_t{1});
  store.WriteProperty(prefix + ":Picture", encodePicture(picture_), std::string());
  store.WriteProperty(prefix + ":TabWidth", std::int64_t{tabWidth_}, std::int64_t{-1});
  store.WriteProperty(prefix + ":ToolTipText", toolTip_.toStdString(), std::string());
  if (font_) {
    store.WritePropertyAlways(prefix + ":Font", cls_GDI::ToFontSpec(*font_));
  }
  store.WriteProperty(prefix + ":Tag", tag_.toStdString(), std::string());
  store.WriteProperty(prefix + ":Centered", centered_, false);
}

} // namespace kv
