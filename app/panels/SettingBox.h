// The settings edit box of the main window's pages (txtSetting): a line edit
// with the host's per-control text `Tag` that marks a box the user is editing
// ("F"), so refreshes and file loads leave it alone.
#pragma once

#include <QLineEdit>

namespace kv {

class SettingBox : public QLineEdit {
  Q_OBJECT
public:
  explicit SettingBox(QWidget *parent = nullptr);

  QString Tag() const { return tag_; }
  void setTag(const QString &tag) { tag_ = tag; }
  bool IsBeingEdited() const { return tag_ == QLatin1String("F"); }

private:
  QString tag_;
};

} // namespace kv
