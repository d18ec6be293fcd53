/*
 * Builds the settings box, capped at eight characters and starting as "-", and writes an
 * instrument value into it unless the user is typing there.
 */
#include "app/panels/SettingBox.h"

#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

namespace kv {

SettingBox::SettingBox(QWidget *parent) : QLineEdit(parent) {
  setMaxLength(8);
  setText(QStringLiteral("-"));
}

void ShowUnlessEdited(SettingBox *box, double value, const char *pattern) {
  if (box == nullptr || box->IsBeingEdited()) {
    return;
  }
  const QString text = instrumentText(displayNumberText(value, pattern));
  if (box->text() != text) {
    box->setText(text);
  }
}

} // namespace kv
