// The main window's settings-file operations: what "&Open Settings File..."
// and "&Save Settings File..." do, and the opening of a settings file named
// on the command line once the window has filled itself from the instrument.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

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
  // `window` parents this object. Dialogs and boxes go through `lib`'s file
  // dialog control and message box; `lib` and `host` must outlive this object.
  // Line 1 names the running program (RunningSettingsFileProgram) unless
  // another program is given.
  SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window);
  SettingsFileMenu(cls_BigLib &lib, SettingsFileHost &host, QWidget *window, const SettingsFileProgram &program);
  ~SettingsFileMenu() override;

  // "&Open Settings File..." (Ctrl+O) and "&Save Settings File..." (Ctrl+S):
  // false when cancelled or failed (the failure is shown).
  bool OpenSettingsFile();
  bool SaveSettingsFile();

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
};

} // namespace kv
