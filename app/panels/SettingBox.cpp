#include "app/panels/SettingBox.h"

namespace kv {

SettingBox::SettingBox(QWidget *parent) : QLineEdit(parent) {
  setMaxLength(8);
  setText(QStringLiteral("-"));
}

} // namespace kv
