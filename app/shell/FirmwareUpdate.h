// The firmware update the update-check window offers: choose an image, put
// the instrument into its update mode, free the serial port, start the
// flashing tool from the "Firmware" folder beside the program, and reconnect
// once the user has power-cycled the instrument.
#pragma once

#include "app/protocol/modApiSystem.h"
#include "app/utility/BigLibMessageBox.h"
#include "app/utility/cls_BigLib.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

class ShellServices;

// What the update needs of the main window; the main window implements it.
class FirmwareUpdateHost {
public:
  virtual ~FirmwareUpdateHost() = default;
  virtual ApiSystem &Api() = 0;
  virtual std::int32_t DeviceID() const = 0;
  // The utility library whose open-file dialog (the main window's) picks the image.
  virtual cls_BigLib &BigLib() = 0;
  virtual BigLibMessageBox &MessageBoxService() = 0;
  // The program's title, for boxes that carry no title of their own.
  virtual std::string ProgramTitle() const = 0;
  // The connection page's operations.
  virtual void Disconnect() = 0;
  virtual std::string PortListText() const = 0;
  virtual void ConnectToPort(const std::string &portText) = 0;
  virtual bool UpdateConnectionStatus(bool force) = 0;
  // Selects tab 6 and shows the Connection page.
  virtual void ShowConnectionPage() = 0;
  // The device node behind a port number, handed to the tool in the
  // environment (KV5220_PORT_<n>) so it opens the same device; empty: none.
  virtual std::string DevicePathOfPort(int /*portNumber*/) const { return {}; }
};

inline constexpr const char *kFirmwareDialogTitle = "Select Programming File";
inline constexpr const char *kFirmwareDoneTitle = "Firmware Update Complete";
inline constexpr const char *kFirmwareDoneText =
    "Once complete, please cycle the device power to finish the firmware update.  Then click OK.";
inline constexpr const char *kFirmwareStartErrorText = "Error when executing firmware update: ";
inline constexpr const char *kFirmwareErrorTitle = "Firmware Update Error";

class FirmwareUpdate {
public:
  FirmwareUpdate(FirmwareUpdateHost &host, ShellServices &shell);

  // Default: the program's folder + "/Firmware".
  void setFirmwareFolder(const QString &folder) { firmwareFolder_ = folder; }
  const QString &firmwareFolder() const { return firmwareFolder_; }
  QString flashToolPath() const;
  // The pause between closing the port and starting the tool (default: sleep).
  void setWait(std::function<void(int milliseconds)> wait) { wait_ = std::move(wait); }

  // `accepted` becomes true only when the tool was started and the
  // instrument is connected again afterwards.
  void PerformFirmwareUpdate(bool &accepted);

private:
  void showCommandError(std::int32_t result);
  void showStartError(const std::string &cause);

  FirmwareUpdateHost &host_;
  ShellServices &shell_;
  QString firmwareFolder_;
  std::function<void(int)> wait_;
};

} // namespace kv
