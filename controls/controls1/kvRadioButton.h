// An option button: a check control without the third state, exclusive among
// the radio buttons of the same Group on the same parent. The user's pick
// checks it (a checked button stays checked) and raises Click.
#pragma once

#include "controls/controls1/kvCheckControl.h"

namespace kv {

class KVCONTROLS_EXPORT kvRadioButton : public kvCheckControl {
  Q_OBJECT
public:
  explicit kvRadioButton(QWidget *parent = nullptr);

  bool Checked() const { return flag("Checked"); }
  // Checking one unchecks the others of its group.
  void setChecked(bool checked);
  KV_INT(Group)

protected:
  int markState() const override { return Checked() ? 1 : 0; }
  void toggleByUser() override { setChecked(true); }
  bool roundMark() const override { return true; }
  void memberChanged(const std::string &member) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
};

} // namespace kv
