// The secondary windows the main window opens and closes: debug window,
// help documents, update check, and the trend window with the trend it shows.
#include "app/shell/frmMain.h"

#include "app/diagnostics/ui/frmDebug.h"
#include "app/panels/clsMeasurements.h"
#include "app/shell/AppWorld.h"
#include "app/shell/cls_KvHelp.h"
#include "app/shell/frmSplash.h"
#include "app/shell/frmVersionCheck.h"
#include "app/trend/ui/frmTrend.h"
#include "app/update/UpdateServer.h"
#include "app/utility/BigLibMessageBox.h"

#include <QAction>
#include <QMenu>

namespace kv {

void frmMain::OpenDebugWindow() {
  auto *debug = new frmDebug(world_.api(), world_.log(), &world_.messageBox(), this);
  debug->setSession(&world_.session());
  connect(debug, &frmDebug::Unloading, this, [this, debug] {
    if (debugWindow_ == debug) {
      debugWindow_ = nullptr;
    }
  });
  debugWindow_ = debug;
  debug->Init(this, deviceId_);
  debug->show();
}

void frmMain::DebugWindowDeviceChanged() {
  if (auto *debug = qobject_cast<frmDebug *>(debugWindow_.data())) {
    debug->Init(this, deviceId_);
  }
}

void frmMain::CloseSecondaryWindows() {
  if (auto *debug = qobject_cast<frmDebug *>(debugWindow_.data())) {
    debug->UnloadMe();
  }
  CloseCadenceEditor();
  if (trendWindow_) {
    trendWindow_->close();
  }
  if (splash_) {
    splash_->close();
  }
}

void frmMain::ShutdownHelp() {
  if (cls_KvHelp *help = appInfo_.HelpCatalogue) {
    help->A_ShutDown();
  }
}

void frmMain::CheckForUpdates() {
  UpdateCheckRequest request;
  request.Device = UpdateCheckDevice::From(deviceInfo_);
  request.Server = ReadUpdateServer(iniFilePath_);
  request.Shell = &world_.shell();
  request.PerformFirmwareUpdate = [this](bool &accepted) { PerformFirmwareUpdate(accepted); };
  kv::CheckForUpdates(this, request);
}

void frmMain::AddViewMenuExtras(QMenu *view) {
  view->addSeparator();
  // F5 to F9 show the pages; Ctrl+O, Ctrl+S and Ctrl+N belong to the File menu.
  mnuTrend = view->addAction("&Trend...");
  mnuTrend->setObjectName("mnuTrend");
  mnuTrend->setShortcut(QKeySequence("Ctrl+T"));
  connect(mnuTrend, &QAction::triggered, this, &frmMain::OpenTrendWindow);
  StartTrend();
}

// The trend takes what every refresh reads while the link is up; a refresh
// without the link (including the one that lets the meters fall to zero when
// it is lost) adds a gap instead. A recording that fails is reported when the
// tick is over, not in the middle of the panels' refresh.
void frmMain::StartTrend() {
  connect(measurements_.get(), &clsMeasurements::Readings, this, [this](const MeterReadings &readings) {
    if (deviceInfo_.Connected) {
      trendLog_.addReadings(readings);
    }
  });
  connect(this, &frmMain::TickDone, this, [this] {
    if (!deviceInfo_.Connected) {
      trendLog_.addLinkLost();
    }
    if (trendWindow_) {
      trendWindow_->Refresh();
    }
    if (trendLog_.takeRecordingFailure()) {
      messageBox().show(MsgBoxIcon::Critical, MsgBoxButtons::Ok, appInfo_.Title,
                        frmTrend::recordingFailedText(trendLog_));
    }
  });
}

frmTrend *frmMain::trendWindow() const { return trendWindow_.data(); }

void frmMain::OpenTrendWindow() {
  if (!trendWindow_) {
    trendWindow_ = new frmTrend(trendLog_, world_.bigLib(), world_.messageBox(), this);
  }
  trendWindow_->show();
  trendWindow_->raise();
  trendWindow_->activateWindow();
  trendWindow_->Refresh();
}

} // namespace kv
