/*
 * Stores its state in Checked (saved as Value). When Checked becomes true, it clears Checked on
 * the direct sibling radio buttons sharing its Group number. Every Checked change raises Change.
 */
#include "controls/controls1/kvRadioButton.h"

namespace kv {

kvRadioButton::kvRadioButton(QWidget *parent) : kvCheckControl(parent) {
  defineMember("Checked", "Value", false);
  defineMember("Group", "Group", std::int64_t{0});
  InitProperties();
}

void kvRadioButton::setChecked(bool checked) {
  setMember("Checked", checked);
}

void kvRadioButton::memberChanged(const std::string &member) {
  kvCheckControl::memberChanged(member);
  if (member != "Checked") {
    return;
  }
  // A button without a parent has no siblings to clear.
  if (Checked() && parentWidget() != nullptr) {
    for (auto *other : parentWidget()->findChildren<kvRadioButton *>(Qt::FindDirectChildrenOnly)) {
      if (other != this && other->Group() == Group()) {
        other->setChecked(false);
      }
    }
  }
  emit Change();
}

} // namespace kv
