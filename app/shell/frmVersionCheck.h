// "Check for Software Updates": downloads the maker's versions file, compares
// the program's and the instrument's versions with it and shows the report.
// The download runs in the background; the window stays responsive and can be
// closed at any time.
#pragma once

#include "app/shell/ProgramVersion.h"
#include "app/update/UpdateServer.h"
#include "app/update/VersionCheck.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace kv {

struct DeviceInfo;
class ShellServices;

class frmVersionCheck : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int ConnectTimeout READ ConnectTimeout WRITE setConnectTimeout)
public:
  // Links are opened through `shell` (not owned); null: the desktop's.
  explicit frmVersionCheck(QWidget *parent = nullptr, ShellServices *shell = nullptr);
  ~frmVersionCheck() override;

  void AddProductToCheck(const std::string &description, const std::string &versionKey,
                         const std::string &firmwareVersion, std::int32_t mode,
                         const std::string &softwareVersion, const std::string &subKeyList = {},
                         const std::string &subKeyDescriptions = {});
  void SetWebDomain(const std::string &webHost, const std::string &versionsFilePath);

  // Seconds the request may take in all (0: no limit of our own); a negative
  // value is ignored.
  int ConnectTimeout() const { return connectTimeout_; }
  void setConnectTimeout(int seconds);

  // Largest versions file accepted; a larger answer is a failed download.
  static constexpr qint64 kMaxVersionsFileBytes = 1024 * 1024;

  // Runs the check. With showReport the window is shown modally at once, in
  // its downloading state, and returns when the user closes it; without, it
  // stays hidden and returns when the check has ended (events keep being
  // handled while it waits). Always returns 0.
  std::int32_t CheckProductVersions(bool &upToDate, std::string &errorText, bool showReport);

  const VersionCheck &check() const { return check_; }
  // True once the report shows the check's outcome.
  bool isFinished() const { return finished_; }

signals:
  // "Update Firmware...": the handler sets `accepted` when the update was
  // carried out, and the window then closes.
  void PerformFirmwareUpdate(bool &accepted);
  // The report now shows the check's outcome.
  void ReportFinished();

private:
  void startDownload();
  void onReplyFinished();
  void finishCheck();
  // Rebuilds the report page from the check's current state, one widget row per report line.
  void redraw();
  // A link line: opens only through openLink, by its index into links_.
  QLabel *linkLabel(const ReportLine &line, QWidget *page);
  void openLink(int index);
  void onUpdateFirmware();

  VersionCheck check_;
  int connectTimeout_ = 60;
  std::unique_ptr<ShellServices> ownShell_;
  ShellServices *shell_ = nullptr;
  QNetworkAccessManager *network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QTimer *timeout_ = nullptr;
  bool timedOut_ = false;
  bool tooLarge_ = false;
  bool cancelled_ = false;
  bool running_ = false;
  bool finished_ = false;
  std::string resultError_;
  std::vector<std::string> links_;

  QLabel *labTitle_ = nullptr;
  QScrollArea *scrReport_ = nullptr;
  QWidget *picReport_ = nullptr;
  QPushButton *butUpdateFirmware_ = nullptr;
  QPushButton *butClose_ = nullptr;
};

// What the update check needs to know about the connected instrument (the
// main window's DeviceInfo); all empty when none is connected.
struct UpdateCheckDevice {
  std::string Description;
  std::string ModelWord;
  std::string FirmwareVersion;

  static UpdateCheckDevice From(const DeviceInfo &info);
};

struct UpdateCheckRequest {
  std::string ProgramVersion = ProgramVersionText(); // "major.minor.revision"
  UpdateCheckDevice Device;
  UpdateServer Server; // ReadUpdateServer(IniFilePath)
  ShellServices *Shell = nullptr;
  // The main window's firmware update (FirmwareUpdate::PerformFirmwareUpdate).
  std::function<void(bool &accepted)> PerformFirmwareUpdate;
};

// The Help menu's "&Check for Updates...": builds the window, adds the program
// and the instrument, shows the report modally and unloads the window.
// Returns 0 when the check ended in an error, 2 when everything is up to date,
// 1 when an update is available.
int CheckForUpdates(QWidget *parent, const UpdateCheckRequest &request);

} // namespace kv
