// The File menu's settings-file operations without widgets: the dialogs (via
// cls_BigLib), the load or save, the warning on failure, and the new current
// path and caption on success. The window wires its menu items to them.
#pragma once

#include "app/settings/SettingsFile.h"

#include <functional>
#include <string>

namespace kv {

class cls_BigLib;

inline constexpr const char *kSettingsFileFilter = "KV-5220 Settings (*.dat)|*.dat|All Files (*.*)|*.*";
inline constexpr const char *kSettingsSaveDialogTitle = "Save Settings to File";
inline constexpr const char *kSettingsOpenDialogTitle = "Load Settings from a File";
inline constexpr const char *kSettingsSaveFailureTitle = "Save Settings to a File";
inline constexpr const char *kSettingsLoadFailureTitle = "Load Settings from a File";

class SettingsFileCommands {
public:
  // Dialogs and warning boxes go through `lib` (its file dialog control and
  // message box); `lib` and `host` must outlive this object.
  SettingsFileCommands(cls_BigLib &lib, SettingsFileHost &host, SettingsFileProgram program);

  // The clock that stamps line 1; local time unless a test sets another.
  void setTimeSource(std::function<SettingsFileTime()> now) { now_ = std::move(now); }
  const SettingsFileProgram &program() const { return program_; }

  // "&Open Settings File...": asks for a file, then opens it as
  // OpenSettingsFilePath does. False when cancelled or failed.
  bool OpenSettingsFile();
  // "&Save Settings File...": asks for a file (and whether to write over an
  // existing one), then saves as SaveSettingsFilePath does.
  bool SaveSettingsFile();

  // A chosen file: closes the cadence editor, loads the file, and on success
  // makes it the current settings file and shows its name in the caption; on
  // failure shows "Unable to load the settings." and the cause.
  bool OpenSettingsFilePath(const std::string &path);
  // Saves to `path`, the same way round, with "Unable to save the settings.".
  bool SaveSettingsFilePath(const std::string &path);

  // Title + " [" + file name + "]".
  std::string CaptionFor(const std::string &path);

private:
  void warn(const char *title, const std::string &lead, const std::string &cause);
  void becomeCurrent(const std::string &path);

  cls_BigLib &lib_;
  SettingsFileHost &host_;
  SettingsFileProgram program_;
  std::function<SettingsFileTime()> now_ = SettingsFileTime::now;
};

// Opening a settings file named on the command line. The file waits until
// the lists filled from the instrument exist: with a connection after the
// first full one-second refresh cycle (all five settings turns), without
// one at once. Each call answers whether the file is due now; it is due once.
class SettingsFileCommandLineOpen {
public:
  static constexpr int kRefreshSlots = 5;

  explicit SettingsFileCommandLineOpen(std::string path = {}) : path_(std::move(path)) {}

  // A file to open, or none (empty).
  void setPath(std::string path);
  const std::string &path() const { return path_; }
  bool pending() const { return !path_.empty() && !done_; }

  // After start-up's connection attempt and first status update.
  bool StartupDone(bool connected);
  // After each refresh tick: whether the link is up and which settings turn
  // (0 to 4) the tick ran; a tick without a connection makes the file due.
  bool TickRan(bool connected, int settingsSlot);

private:
  bool due();

  std::string path_;
  bool done_ = false;
  unsigned slotsSeen_ = 0;
};

} // namespace kv
