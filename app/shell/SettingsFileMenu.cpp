#include "app/shell/SettingsFileMenu.h"

#include "app/settings/ProgramFiles.h"
#include "app/settings/SettingsFileCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kv {

SettingsFileProgram RunningSettingsFileProgram() {
  SettingsFileProgram program;
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (!exe.isEmpty()) {
    program.Name = QFile::encodeName(exe).toStdString();
  }
  program.Version = ProgramVersion();
  return program;
}

SettingsFileMenu::SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window)
    : SettingsFileMenu(lib, host, window, RunningSettingsFileProgram()) {}

SettingsFileMenu::~SettingsFileMenu() = default;

SettingsFileMenu::SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window,
                                   const SettingsFileProgram &program)
    : QObject(window), commands_(std::make_unique<SettingsFileCommands>(lib, host, program)),
      commandLine_(std::make_unique<SettingsFileCommandLineOpen>()) {
  actOpen_ = new QAction(QStringLiteral("&Open Settings File..."), window);
  actOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actOpen_->setObjectName(QStringLiteral("mnuFile_0"));
  connect(actOpen_, &QAction::triggered, this, [this] { commands_->OpenSettingsFile(); });

  actSave_ = new QAction(QStringLiteral("&Save Settings File..."), window);
  actSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actSave_->setObjectName(QStringLiteral("mnuFile_1"));
  connect(actSave_, &QAction::triggered, this, [this] { commands_->SaveSettingsFile(); });
}

void SettingsFileMenu::addActionsTo(QMenu *fileMenu) {
  fileMenu->addAction(actOpen_);
  fileMenu->addAction(actSave_);
}

void SettingsFileMenu::setCommandLineFile(const QString &pathOrUrl) {
  QString path = pathOrUrl;
  if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    path = QUrl(path).toLocalFile();
  }
  if (!path.isEmpty()) {
    // The working folder may change before the file is due.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  commandLine_->setPath(QFile::encodeName(path).toStdString());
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
  QTimer::singleShot(0, this, [this] {
    const bool ok = commands_->OpenSettingsFilePath(commandLine_->path());
    emit commandLineFileOpened(ok);
  });
}

} // namespace kv
