// The desktop side of the utility library's platform services: message boxes,
// the standard folders and the file dialog, on Qt Widgets.
#pragma once

#include "app/utility/BigLibMessageBox.h"
#include "app/utility/FileDialogControl.h"
#include "app/utility/KnownFolders.h"

#include <QPointer>
#include <QStringList>

#include <QFileDialog>
#include <QWidget>

#include <utility>

namespace kv {

class QtBigLibMessageBox final : public BigLibMessageBox {
public:
  explicit QtBigLibMessageBox(QWidget *parent = nullptr) : parent_(parent) {}
  MsgBoxAnswer show(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title,
                    const std::string &text) override;

private:
  QPointer<QWidget> parent_;
};

// XDG folders through QStandardPaths: this user's configuration folder
// (~/.config), the system's first configuration folder (/etc/xdg), Documents,
// and the folder of the executable.
class QtKnownFolders final : public KnownFolders {
public:
  std::string programFolder() const override;
  std::string commonAppDataFolder() const override;
  std::string userAppDataFolder() const override;
  std::string documentsFolder() const override;
};

// Drives a QFileDialog the program owns; the dialog must outlive this object's
// use (a destroyed dialog makes each show fail with a message).
class QtFileDialogControl final : public FileDialogControl {
public:
  explicit QtFileDialogControl(QFileDialog *dialog) : dialog_(dialog) {}
  // The dialog is made, as a child of `owner` named `objectName`, when it is
  // first shown: a file dialog starts a thread and reads a folder, which a
  // program start that may never show it should not pay for.
  QtFileDialogControl(QWidget *owner, QString objectName)
      : owner_(owner), objectName_(std::move(objectName)), deferred_(true) {}
  FileDialogResult ShowOpen(const FileDialogRequest &request) override;
  FileDialogResult ShowSave(const FileDialogRequest &request) override;

private:
  FileDialogResult run(const FileDialogRequest &request, bool save);
  QPointer<QFileDialog> dialog_;
  QPointer<QWidget> owner_;
  QString objectName_;
  bool deferred_ = false;
};

// "Settings (*.dat)|*.dat|All Files (*.*)|*.*" as Qt name filters
// ("Settings (*.dat)", "All Files (*)"): patterns come from the pattern part,
// ";" separates several, and "*.*" means every file.
QStringList qtNameFilters(const std::string &filter);

// Texts of the library break lines with CR LF; Qt boxes want LF.
QString qtBoxText(const std::string &text);

} // namespace kv
