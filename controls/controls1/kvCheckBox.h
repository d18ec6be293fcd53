// A check box with three states. The user's toggle flips Checked (clearing an
// indeterminate state) and raises Click; Checked and CheckState set from code
// repaint and raise Change only.
#pragma once

#include "controls/controls1/kvCheckControl.h"

namespace kv {

enum ekv_CheckState : std::int32_t { ekv_UnChecked = 0, ekv_Checked = 1, ekv_Indeterminate = 2 };

class KVCONTROLS_EXPORT kvCheckBox : public kvCheckControl {
  Q_OBJECT
public:
  explicit kvCheckBox(QWidget *parent = nullptr);

  ekv_CheckState CheckState() const { return static_cast<ekv_CheckState>(integer("CheckState")); }
  // Values outside the three states are ignored.
  void setCheckState(std::int32_t state);
  bool Checked() const { return CheckState() == ekv_Checked; }
  void setChecked(bool checked) { setCheckState(checked ? ekv_Checked : ekv_UnChecked); }
  bool Indeterminate() const { return CheckState() == ekv_Indeterminate; }
  // Clearing it leaves an indeterminate box unchecked.
  void setIndeterminate(bool on);

protected:
  int markState() const override { return CheckState(); }
  void toggleByUser() override;
  void memberChanged(const std::string &member) override;
  bool setSpecialMember(const std::string &member, const QVariant &value) override;
  QVariant specialMember(const std::string &member) const override;
  QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
};

} // namespace kv
