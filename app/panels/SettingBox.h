// The settings edit box of the main window's pages (txtSetting): a line edit
// with the host's per-control text `Tag` that marks a box the user is editing
// ("F"), so refreshes and file loads leave it alone.
#pragma once

#include <QLineEdit>

#include <algorithm>
#include <initializer_list>

namespace kv {

class SettingBox : public QLineEdit {
  Q_OBJECT
public:
  explicit SettingBox(QWidget *parent = nullptr);

  QString Tag() const { return tag_; }
  void setTag(const QString &tag) { tag_ = tag; }
  bool IsBeingEdited() const { return tag_ == QLatin1String("F"); }

  // "n/a" is what a box shows until a value is read or loaded into it. The
  // typing rule keeps a user from entering it, so it is never a value to send
  // or to store.
  static QString NotReadText() { return QStringLiteral("n/a"); }
  bool ShowsValue() const { return text() != NotReadText(); }
  // A group of boxes sent together waits until every one holds a value:
  // sending a never-read box's 0 would set the instrument to a value nobody chose.
  static bool AllShowValues(std::initializer_list<const SettingBox *> boxes) {
    return std::all_of(boxes.begin(), boxes.end(),
                       [](const SettingBox *b) { return b == nullptr || b->ShowsValue(); });
  }

private:
  QString tag_;
};

// A box shows the instrument's value (as `pattern` formats it) unless the user
// is typing in it; a value it already shows is not set again, so the caret and
// the text-changed signal stay quiet. A missing box is left alone.
void ShowUnlessEdited(SettingBox *box, double value, const char *pattern);

} // namespace kv
