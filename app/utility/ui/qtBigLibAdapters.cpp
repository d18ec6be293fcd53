/*
 * Qt versions of the library's message box, known folders and file dialog. Library strings are
 * file-name bytes: qtBoxText and fileNameText turn them into QString, and localPath turns Qt paths
 * back into native-separator bytes. The file dialog control can build its QFileDialog on first use
 * and reuses it after that. qtNameFilters turns the library's "|"-separated filter into Qt's list.
 */
#include "app/utility/ui/qtBigLibAdapters.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace kv {
namespace {

// cleanPath drops "." and ".." parts and doubled separators before native separators go in; an
// empty path returns at once.
std::string localPath(const QString &path) {
  if (path.isEmpty()) {
    return {};
  }
  return fileNameBytes(QDir::toNativeSeparators(QDir::cleanPath(path)));
}

} // namespace

QString qtBoxText(const std::string &text) {
  // Messages name files and carry the system's error texts: they are in the
  // encoding of file names.
  QString s = fileNameText(text);
  // CR LF first, so each pair becomes one LF; only then does a lone CR become LF. In the other
  // order "\r\n" would give two line breaks.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

MsgBoxAnswer QtBigLibMessageBox::show(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title,
                                      const std::string &text) {
  // parent_ is a QPointer: once the parent widget is destroyed, data() is null and the box opens
  // without a parent.
  QMessageBox box(parent_.data());
  switch (icon) {
  case MsgBoxIcon::Information:
    box.setIcon(QMessageBox::Information);
    break;
  case MsgBoxIcon::Warning:
    box.setIcon(QMessageBox::Warning);
    break;
  case MsgBoxIcon::Critical:
    box.setIcon(QMessageBox::Critical);
    break;
  case MsgBoxIcon::Question:
    box.setIcon(QMessageBox::Question);
    break;
  case MsgBoxIcon::None:
    break;
  }
  // An empty title falls back to the application's display name.
  box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : qtBoxText(title));
  box.setText(qtBoxText(text));
  // Plain text, so a "<" or "&" in a file name or error text shows as written and is never read as
  // rich text.
  box.setTextFormat(Qt::PlainText);
  switch (buttons) {
  case MsgBoxButtons::Ok:
    box.setStandardButtons(QMessageBox::Ok);
    break;
  case MsgBoxButtons::OkCancel:
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    break;
  case MsgBoxButtons::YesNo:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    break;
  case MsgBoxButtons::YesNoCancel:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    break;
  }
  const int result = box.exec();
  switch (result) {
  case QMessageBox::Yes:
    return MsgBoxAnswer::Yes;
  case QMessageBox::No:
    return MsgBoxAnswer::No;
  case QMessageBox::Cancel:
    return MsgBoxAnswer::Cancel;
  case QMessageBox::Ok:
    return MsgBoxAnswer::Ok;
  default:
    // Closed without a button: the answer that lets the program go on.
    // With a Cancel button that is Cancel, which leaves everything as it was.
    switch (buttons) {
    case MsgBoxButtons::YesNo:
      return MsgBoxAnswer::Yes;
    case MsgBoxButtons::OkCancel:
    case MsgBoxButtons::YesNoCancel:
      return MsgBoxAnswer::Cancel;
    case MsgBoxButtons::Ok:
      break;
    }
    return MsgBoxAnswer::Ok;
  }
}

std::string QtKnownFolders::programFolder() const {
  return localPath(QCoreApplication::applicationDirPath());
}

std::string QtKnownFolders::commonAppDataFolder() const {
  // The first standard configuration location that is not the user's writable one; when only the
  // user's folder is listed, the result is empty.
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
    if (dir != user) {
      return localPath(dir);
    }
  }
  return {};
}

std::string QtKnownFolders::userAppDataFolder() const {
  return localPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

std::string QtKnownFolders::documentsFolder() const {
  return localPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QStringList qtNameFilters(const std::string &filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are read as description/pattern pairs, and a last description with no pattern is
  // dropped: "A|*.a|B" gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // "All Files (*.*)": the shown patterns come from the pattern part.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // open > 0 keeps a description that is only "(...)" from becoming empty.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) {
      description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty()) {
      patterns << QStringLiteral("*");
    }
    out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  // An empty filter still gives the dialog one filter that shows every file.
  if (out.isEmpty()) {
    out << QStringLiteral("All Files (*)");
  }
  return out;
}

FileDialogResult QtFileDialogControl::ShowOpen(const FileDialogRequest &request) {
  return run(request, false);
}

FileDialogResult QtFileDialogControl::ShowSave(const FileDialogRequest &request) {
  return run(request, true);
}

FileDialogResult QtFileDialogControl::run(const FileDialogRequest &request, bool save) {
  FileDialogResult result;
  // The deferred dialog is built at most once: deferred_ is cleared here, so if the owner later
  // destroys it, dialog_ turns null and every later show fails below. While owner_ is null,
  // nothing is built and the show fails.
  if (deferred_ && dialog_.isNull() && !owner_.isNull()) {
    deferred_ = false;
    dialog_ = new QFileDialog(owner_);
    dialog_->setObjectName(objectName_);
  }
  if (dialog_.isNull()) {
    result.outcome = FileDialogOutcome::Failed;
    result.failure = "The file dialog no longer exists.";
    return result;
  }
  QFileDialog &dialog = *dialog_;
  dialog.setWindowTitle(QString::fromStdString(request.DialogTitle));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The library asks about overwriting itself, with its own wording.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters(qtNameFilters(request.Filter));
  if (!request.InitDir.empty()) {
    dialog.setDirectory(fileNameText(request.InitDir));
  }
  dialog.selectFile(fileNameText(request.FileName));
  // Any close other than Accept, Escape included, counts as a cancel.
  if (dialog.exec() != QDialog::Accepted) {
    result.outcome = FileDialogOutcome::Cancelled;
    return result;
  }
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) {
    result.outcome = FileDialogOutcome::Failed;
    result.failure = "No file was chosen.";
    return result;
  }
  result.outcome = FileDialogOutcome::Accepted;
  // FileName is the full, cleaned native path and FileTitle only its last part, both in file-name
  // bytes.
  result.FileName = localPath(files.first());
  result.FileTitle = localPath(QFileInfo(files.first()).fileName());
  return result;
}

} // namespace kv
