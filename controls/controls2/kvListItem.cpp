/*
 * Holds a list item's setters and its persistence. Each setter stores a new value only when it
 * differs from the current one. It then reports the property's name through the collection link,
 * so the owning list can react. ReadProperties and WriteProperties load and save every field under
 * keys made of the prefix, a colon and the property name.
 */
#include "controls/controls2/kvListItem.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

namespace kv {

void kvListItem::setText(const QString &v) {
  if (v != text_) {
    text_ = v;
    changed("Text");
  }
}
void kvListItem::setTag(const QString &v) {
  if (v != tag_) {
    tag_ = v;
    changed("Tag");
  }
}
void kvListItem::setColour_Text(std::int64_t v) {
  if (v != colourText_) {
    colourText_ = v;
    changed("Colour_Text");
  }
}
void kvListItem::setSeparator(const QString &v) {
  if (v != separator_) {
    separator_ = v;
    // Turning an item into a separator also clears its selection, so a heading bar is never left
    // selected. Only "Separator" is reported, with no separate "Selected" change.
    if (!separator_.isEmpty()) {
      selected_ = false;
    }
    changed("Separator");
  }
}
void kvListItem::setToolTipText(const QString &v) {
  if (v != toolTip_) {
    toolTip_ = v;
    changed("ToolTipText");
  }
}
void kvListItem::setEnabled(bool v) {
  if (v != enabled_) {
    enabled_ = v;
    changed("Enabled");
  }
}
void kvListItem::setFont(const std::optional<QFont> &v) {
  if (v != font_) {
    font_ = v;
    changed("Font");
  }
}
void kvListItem::setSelected(bool v) {
  if (v != selected_) {
    selected_ = v;
    changed("Selected");
  }
}
void kvListItem::setPicture(const QImage &v) {
  // Images are not compared. Only two null images count as no change, so assigning a non-null
  // picture reports "Picture" even when it is the same image.
  if (v.isNull() && picture_.isNull()) {
    return;
  }
  picture_ = v;
  changed("Picture");
}
void kvListItem::setSortKey(const QString &v) {
  if (v != sortKey_) {
    sortKey_ = v;
    changed("SortKey");
  }
}

void kvListItem::ReadProperties(const PropertyStore &store, const std::string &prefix) {
  // Fields are assigned directly, without changed(), so loading raises no change reports.
  selected_ = store.ReadBool(prefix + ":Selected", false);
  text_ = QString::fromStdString(store.ReadString(prefix + ":Text", ""));
  sortKey_ = QString::fromStdString(store.ReadString(prefix + ":SortKey", ""));
  picture_ = decodePicture(store.ReadString(prefix + ":Picture", ""));
  toolTip_ = QString::fromStdString(store.ReadString(prefix + ":ToolTipText", ""));
  // A font is kept only when its key is present; otherwise the item uses the list's font. This
  // matches WriteProperties, which writes Font only when one is set.
  if (store.Contains(prefix + ":Font")) {
    font_ = cls_GDI::ToQFont(store.ReadFont(prefix + ":Font", FontSpec{}));
  } else {
    font_.reset();
  }
  enabled_ = store.ReadBool(prefix + ":Enabled", true);
  separator_ = QString::fromStdString(store.ReadString(prefix + ":Separator", ""));
  tag_ = QString::fromStdString(store.ReadString(prefix + ":Tag", ""));
  // The colour is first read as a number with -1 as the default, so a missing or negative entry
  // keeps -1. Only otherwise is it read again as a colour.
  const double colour = store.ReadDouble(prefix + ":Colour_Text", -1);
  colourText_ = colour < 0 ? -1 : static_cast<std::int64_t>(store.ReadColour(prefix + ":Colour_Text", 0));
}

void kvListItem::WriteProperties(PropertyStore &store, const std::string &prefix) const {
  store.WriteProperty(prefix + ":Selected", selected_, false);
  store.WriteProperty(prefix + ":Text", text_.toStdString(), std::string());
  store.WriteProperty(prefix + ":SortKey", sortKey_.toStdString(), std::string());
  store.WriteProperty(prefix + ":Picture", encodePicture(picture_), std::string());
  store.WriteProperty(prefix + ":ToolTipText", toolTip_.toStdString(), std::string());
  if (font_) {
    store.WritePropertyAlways(prefix + ":Font", cls_GDI::ToFontSpec(*font_));
  }
  store.WriteProperty(prefix + ":Enabled", enabled_, true);
  store.WriteProperty(prefix + ":Separator", separator_.toStdString(), std::string());
  store.WriteProperty(prefix + ":Tag", tag_.toStdString(), std::string());
  store.WriteProperty(prefix + ":Colour_Text", colourText_, std::int64_t{-1});
}

} // namespace kv
