/*
 * Backs the window's Open and Save settings-file entries with SettingsFileCommands. It also opens
 * a file named on the command line at the right moment. SettingsFileCommandLineOpen decides from
 * startupDone and tickRan when the file is due. The open itself is posted to the event loop, and
 * its result is emitted as commandLineFileOpened.
 */
#include "app/shell/SettingsFileMenu.h"

#include "app/settings/SettingsFileCommands.h"
#include "app/shell/ProgramVersion.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kv {

SettingsFileProgram RunningSettingsFileProgram() {
  SettingsFileProgram program;
  // completeBaseName drops the folder and only the last suffix, so "kv.tool.exe" gives "kv.tool";
  // an empty result leaves Name at its default.
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (!exe.isEmpty()) {
    program.Name = fileNameBytes(exe);
  }
  program.Version = ProgramVersionText();
  return program;
}

SettingsFileMenu::SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window)
    : SettingsFileMenu(lib, host, window, RunningSettingsFileProgram()) {}

SettingsFileMenu::~SettingsFileMenu() = default;

SettingsFileMenu::SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window,
                                   const SettingsFileProgram &program)
    : QObject(window), commands_(std::make_unique<SettingsFileCommands>(lib, host, program)),
      commandLine_(std::make_unique<SettingsFileCommandLineOpen>()) {}

bool SettingsFileMenu::OpenSettingsFile() { return commands_->OpenSettingsFile(); }

bool SettingsFileMenu::SaveSettingsFile() { return commands_->SaveSettingsFile(); }

void SettingsFileMenu::setCommandLineFile(const QString &pathOrUrl) {
  QString path = pathOrUrl;
  if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    path = QUrl(path).toLocalFile();
  }
  if (!path.isEmpty()) {
    // The working folder may change before the file is due.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  // An empty path is stored as is and means no command-line file.
  commandLine_->setPath(fileNameBytes(path));
}

void SettingsFileMenu::startupDone(bool connected) {
  if (commandLine_->StartupDone(connected)) {
    openCommandLineFileSoon();
  }
}

void SettingsFileMenu::tickRan(bool connected, int settingsSlot) {
  if (commandLine_->TickRan(connected, settingsSlot)) {
    openCommandLineFileSoon();
  }
}

// Not inside the caller's tick: a load sends many commands and may show a box.
void SettingsFileMenu::openCommandLineFileSoon() {
  // A zero-delay timer runs after the current tick has returned; with this object as context, the
  // call is dropped if the menu is destroyed first.
  QTimer::singleShot(0, this, [this] {
    const bool ok = commands_->OpenSettingsFilePath(commandLine_->path());
    emit commandLineFileOpened(ok);
  });
}

} // namespace kv
