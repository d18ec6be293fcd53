/*
 * Runs the whole firmware update in one call. It picks an image, checks the tool and image files,
 * resets the instrument, reads its port, switches it to update mode, closes the connection,
 * pauses, and starts the flashing tool detached. It then asks the user to power-cycle and
 * reconnects. Any failing instrument command ends the sequence with a warning built from the next
 * queued error. wait_ and the firmware folder can be replaced, for example to skip the sleep or to
 * use other files.
 */
#include "app/shell/FirmwareUpdate.h"

#include "app/registers/modApiRingGenerator.h"
#include "app/shell/ShellServices.h"
#include "app/shell/ShippedFolders.h"
#include "app/update/FlashToolCommand.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace kv {
namespace {} // namespace

FirmwareUpdate::FirmwareUpdate(FirmwareUpdateHost &host, ShellServices &shell)
    : host_(host), shell_(shell),
      firmwareFolder_(ShippedFolder(kFirmwareFolderName)),
      wait_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

QString FirmwareUpdate::flashToolPath() const {
  return QDir(firmwareFolder_)
      .filePath(QLatin1String(kFlashToolFileName.data(), static_cast<qsizetype>(kFlashToolFileName.size())));
}

void FirmwareUpdate::showCommandError(std::int32_t result) {
  std::int32_t code = 0;
  std::string text;
  std::string detail;
  // Takes the next queued error for this device; a code of 0 means nothing was queued.
  host_.Api().errors().GetNextError(host_.DeviceID(), code, text, detail);
  if (code == 0) {
    // Some failures (no open connection) are returned without being queued:
    // name the failing call's own result instead of "no error".
    text = DescribeResult(result);
    detail.clear();
  }
  // The error record is the protocol's text: Latin-1, like the instrument's.
  host_.MessageBoxService().show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, kFirmwareErrorTitle,
                                 fileNameBytes(instrumentText(text + "\r\n" + detail)));
}

void FirmwareUpdate::showStartError(const std::string &cause) {
  host_.MessageBoxService().show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, host_.ProgramTitle(),
                                 kFirmwareStartErrorText + cause);
}

void FirmwareUpdate::PerformFirmwareUpdate(bool &accepted) {
  // Set first so that every early return reports a refusal.
  accepted = false;

  std::string image;
  std::string imageTitle;
  if (!host_.BigLib().File_DialogOpen(fileNameBytes(firmwareFolder_), image, imageTitle, kFirmwareImageFilter,
                                      kFirmwareDialogTitle)) {
    return;
  }

  // Tool and image are checked before the instrument is touched: once it is in
  // its update mode only the tool brings it back.
  const QString tool = flashToolPath();
  const QFileInfo toolInfo(tool);
  if (!toolInfo.isFile() || !toolInfo.isExecutable()) {
    showStartError("the flashing tool \"" + fileNameBytes(QDir::toNativeSeparators(tool)) +
                   (toolInfo.exists() ? "\" cannot be run." : "\" was not found."));
    return;
  }
  const QFileInfo imageInfo(fileNameText(image));
  if (!imageInfo.isFile() || !imageInfo.isReadable()) {
    showStartError("the firmware image \"" + image +
                   (imageInfo.exists() ? "\" cannot be read." : "\" was not found."));
    return;
  }

  ApiSystem &api = host_.Api();
  const std::int32_t id = host_.DeviceID();
  // A nonzero result from any of the three commands stops the update before the connection is
  // closed.
  if (const std::int32_t r = ResetDevice(api, id, kResetToDefaults); r != 0) {
    showCommandError(r);
    return;
  }
  bool isOpen = false;
  std::string portText;
  std::string settings;
  if (const std::int32_t r = api.GetConnectionInfo(id, isOpen, portText, settings); r != 0) {
    showCommandError(r);
    return;
  }
  // The port number is read from the connection's port text now, while the connection is still
  // open; Disconnect follows.
  const int port = FlashPortNumber(portText);
  if (const std::int32_t r = EnterFirmwareUpdateMode(api, id); r != 0) {
    showCommandError(r);
    return;
  }

  // The port is freed before the tool starts so the tool can open it; wait_(1000) is a one-second
  // sleep unless replaced.
  host_.Disconnect();
  wait_(1000);

  QStringList arguments;
  for (const std::string &a : FlashToolArguments(image, port)) {
    arguments << fileNameText(a);
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const std::string device = host_.DevicePathOfPort(port);
  if (!device.empty()) {
    // For port 3 the variable is KV5220_PORT_3, set only when the host knows a device node for
    // that port.
    environment.insert(QStringLiteral("KV5220_PORT_%1").arg(port), fileNameText(device));
  }
  QString error;
  // StartProgram does not wait, so the tool may still be running while the next box asks the user
  // to power-cycle and click OK.
  if (!shell_.StartProgram(tool, arguments, environment, error)) {
    showStartError(fileNameBytes(error));
    return;
  }

  host_.MessageBoxService().show(MsgBoxIcon::Information, MsgBoxButtons::Ok, kFirmwareDoneTitle,
                                 kFirmwareDoneText);
  // The reconnect uses the port list's current text; accepted then mirrors whether the forced
  // status update reports a connection.
  host_.ConnectToPort(host_.PortListText());
  const bool connected = host_.UpdateConnectionStatus(true);
  host_.ShowConnectionPage();
  accepted = connected;
}

} // namespace kv
