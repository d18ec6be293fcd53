/*
 * Runs the open and save commands for settings files. A dialog picks the path, and the load or
 * save goes through the host. A failure is shown in a warning box and leaves the current path as
 * it was; a success makes the path current and sets the caption to "title [file name]".
 * SettingsFileCommandLineOpen reports once when a command-line path is due: at start-up without an
 * instrument, or after every refresh slot has run.
 */
#include "app/settings/SettingsFileCommands.h"

#include "app/utility/cls_BigLib.h"

namespace kv {

SettingsFileCommands::SettingsFileCommands(cls_BigLib &lib, SettingsFileHost &host, SettingsFileProgram program)
    : lib_(lib), host_(host), program_(std::move(program)) {}

std::string SettingsFileCommands::CaptionFor(const std::string &path) {
  return host_.Title() + " [" + cls_BigLib::File_GetFileName(path) + "]";
}

void SettingsFileCommands::warn(const char *title, const std::string &lead, const std::string &cause) {
  // Nothing is shown when the library has no message box.
  if (BigLibMessageBox *box = lib_.messageBox()) {
    box->show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, title, lead + "\r\n\r\n" + cause);
  }
}

void SettingsFileCommands::becomeCurrent(const std::string &path) {
  host_.SetSettingsFilePath(path);
  host_.SetCaption(CaptionFor(path));
}

bool SettingsFileCommands::OpenSettingsFile() {
  const std::string current = host_.SettingsFilePath();
  std::string fileName = cls_BigLib::File_GetFileName(current);
  std::string fileTitle;
  // The dialog starts in the current file's folder with its name proposed; the name it leaves in
  // fileName is what gets opened.
  if (!lib_.File_DialogOpen(cls_BigLib::File_GetFilePath(current), fileName, fileTitle, kSettingsFileFilter,
                            kSettingsOpenDialogTitle)) {
    return false;
  }
  return OpenSettingsFilePath(fileName);
}

bool SettingsFileCommands::SaveSettingsFile() {
  const std::string current = host_.SettingsFilePath();
  std::string fileName = cls_BigLib::File_GetFileName(current);
  std::string fileTitle;
  if (!lib_.File_DialogSave(cls_BigLib::File_GetFilePath(current), fileName, fileTitle, kSettingsFileFilter,
                            kSettingsSaveDialogTitle, true)) {
    return false;
  }
  return SaveSettingsFilePath(fileName);
}

bool SettingsFileCommands::OpenSettingsFilePath(const std::string &path) {
  SettingsFileOutcome outcome;
  // Exceptions from closing the cadence editor or from the load become the failure text, so they
  // are warned about like a failed load.
  try {
    host_.CloseCadenceEditor();
    outcome = kv::LoadSettingsFile(path, host_, program_.Name);
  } catch (const std::exception &e) {
    outcome.Failure = e.what();
  }
  if (!outcome.ok()) {
    warn(kSettingsLoadFailureTitle, "Unable to load the settings.", outcome.Failure);
    return false;
  }
  // The path and the caption change only after a successful load.
  becomeCurrent(path);
  return true;
}

bool SettingsFileCommands::SaveSettingsFilePath(const std::string &path) {
  const SettingsFileOutcome outcome = kv::SaveSettingsFile(path, host_, program_, now_());
  if (!outcome.ok()) {
    warn(kSettingsSaveFailureTitle, "Unable to save the settings.", outcome.Failure);
    return false;
  }
  becomeCurrent(path);
  return true;
}

void SettingsFileCommandLineOpen::setPath(std::string path) {
  path_ = std::move(path);
  done_ = false;
  // A new path starts a fresh wait: not done, and no refresh slot seen.
  slotsSeen_ = 0;
}

bool SettingsFileCommandLineOpen::due() {
  if (!pending()) {
    return false;
  }
  done_ = true;
  return true;
}

bool SettingsFileCommandLineOpen::StartupDone(bool connected) {
  return !connected && due();
}

bool SettingsFileCommandLineOpen::TickRan(bool connected, int settingsSlot) {
  if (!pending()) {
    return false;
  }
  if (!connected) {
    return due();
  }
  if (settingsSlot >= 0 && settingsSlot < kRefreshSlots) {
    // Slot i sets bit 1 << i, and slots out of range are ignored; the open is due only once all
    // kRefreshSlots bits are set, when the mask equals 2^kRefreshSlots - 1.
    slotsSeen_ |= 1u << settingsSlot;
  }
  return slotsSeen_ == (1u << kRefreshSlots) - 1 && due();
}

} // namespace kv
