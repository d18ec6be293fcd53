/*
 * Keeps the box's state in the single integer member CheckState and derives Checked and
 * Indeterminate from it, so every setter here ends in setCheckState, which drops values outside
 * 0..2. memberChanged reacts to CheckState by raising Change and an accessibility state-change
 * event. The named-member hooks map Checked, Indeterminate and CheckState, in any letter case,
 * onto the typed setters and getters.
 */
#include "controls/controls1/kvCheckBox.h"

namespace kv {

kvCheckBox::kvCheckBox(QWidget *parent) : kvCheckControl(parent) {
  // Starts at 0, ekv_UnChecked.
  defineMember("CheckState", "CheckState", std::int64_t{0});
  InitProperties();
}

void kvCheckBox::setCheckState(std::int32_t state) {
  // ekv_UnChecked is 0 and ekv_Indeterminate 2, so for example 3 or -1 returns with no change.
  if (state < ekv_UnChecked || state > ekv_Indeterminate) {
    return;
  }
  setMember("CheckState", static_cast<std::int64_t>(state));
}

void kvCheckBox::setIndeterminate(bool on) {
  // Clearing acts only on an indeterminate box; a checked box stays checked when on is false.
  if (on) {
    setCheckState(ekv_Indeterminate);
  } else if (Indeterminate()) {
    setCheckState(ekv_UnChecked);
  }
}

void kvCheckBox::toggleByUser() {
  // An indeterminate box is not Checked, so the user's toggle takes it to checked; a user click
  // never lands on the third state.
  setCheckState(Checked() ? ekv_UnChecked : ekv_Checked);
}

void kvCheckBox::memberChanged(const std::string &member) {
  kvCheckControl::memberChanged(member);
  if (member == "CheckState") {
    emit Change();
    QAccessible::State changed;
    // Only the checked flag is reported as changed, whichever of the three states was set.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

bool kvCheckBox::setSpecialMember(const std::string &member, const QVariant &value) {
  const QString m = QString::fromStdString(member);
  if (m.compare("Checked", Qt::CaseInsensitive) == 0) {
    setChecked(value.toBool());
    return true;
  }
  if (m.compare("Indeterminate", Qt::CaseInsensitive) == 0) {
    setIndeterminate(value.toBool());
    return true;
  }
  if (m.compare("CheckState", Qt::CaseInsensitive) == 0) {
    // Unlike the two flags, a value that does not convert to int returns false; an integer that
    // converts returns true even when setCheckState drops it as out of range.
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) {
      setCheckState(v);
    }
    return ok;
  }
  return false;
}

QVariant kvCheckBox::specialMember(const std::string &member) const {
  const QString m = QString::fromStdString(member);
  if (m.compare("Checked", Qt::CaseInsensitive) == 0) {
    return Checked();
  }
  if (m.compare("Indeterminate", Qt::CaseInsensitive) == 0) {
    return Indeterminate();
  }
  // Any other name, CheckState included, gives an empty QVariant.
  return {};
}

} // namespace kv
