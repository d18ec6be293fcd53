// The File menu's "&Open Settings File..." and "&Save Settings File..." items
// on the settings-file operations, and the opening of a settings file named
// on the command line once the window has filled itself from the instrument.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace kv {

class cls_BigLib;
class SettingsFileHost;
class SettingsFileCommands;
class SettingsFileCommandLineOpen;
struct SettingsFileProgram;

// Line 1's program name (the running executable's file name without folder
// and extension) and the program's version.
SettingsFileProgram RunningSettingsFileProgram();

class SettingsFileMenu : public QObject {
  Q_OBJECT
public:
  // `window` owns the menu items and parents this object. Dialogs and boxes
  // go through `lib`'s file dialog control and message box.
  // Line 1 names the running program (RunningSettingsFileProgram) unless
  // another program is given.
  SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window);
  SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window, const SettingsFileProgram &program);
  ~SettingsFileMenu() override;

  QAction *openAction() const { return actOpen_; }
  QAction *saveAction() const { return actSave_; }
  // Appends both items to the window's File menu.
  void addActionsTo(QMenu *fileMenu);

  SettingsFileCommands &commands() { return *commands_; }

  // A file named on the command line (a path, relative to the working
  // folder, or a file: URL); empty for none.
  void setCommandLineFile(const QString &pathOrUrl);
  // From the window: after start-up's connection attempt and first status
  // update, and after every refresh tick (whether connected, and the
  // settings turn 0 to 4 that the tick ran). When the file is due it is
  // opened as soon as the tick has returned.
  void startupDone(bool connected);
  void tickRan(bool connected, int settingsSlot);

signals:
  // The command-line file was opened (true) or refused with a message.
  void commandLineFileOpened(bool ok);

private:
  void openCommandLineFileSoon();

  std::unique_ptr<SettingsFileCommands> commands_;
  std::unique_ptr<SettingsFileCommandLineOpen> commandLine_;
  QAction *actOpen_ = nullptr;
  QAction *actSave_ = nullptr;
};

} // namespace kv
