// The secondary windows the main window opens and closes: debug window,
// help documents, update check.
#include "app/shell/frmMain.h"

#include "app/diagnostics/frmDebug.h"
#include "app/shell/AppWorld.h"
#include "app/shell/cls_KvHelp.h"
#include "app/shell/frmSplash.h"
#include "app/shell/frmVersionCheck.h"
#include "app/update/UpdateServer.h"

#include <QMenu>

namespace kv {

void frmMain::OpenDebugWindow() {
  auto *debug = new frmDebug(world_.api(), world_.log(), &world_.messageBox(), this);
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
  if (splash_) {
    splash_->close();
  }
}

void frmMain::FillHelpMenu() {
  cls_KvHelp *help = appInfo_.HelpCatalogue;
  const int count = help ? std::min(help->DocCount(), 3) : 0;
  for (int i = 0; i < count; ++i) {
    QAction *entry = mnuHelpDocument[static_cast<std::size_t>(i)];
    entry->setText(QString::fromLatin1(help->DocTitle(i).c_str()));
    entry->setVisible(true);
    entry->setEnabled(true);
  }
}

void frmMain::ShowHelpDocument(const QString &title) {
  if (cls_KvHelp *help = appInfo_.HelpCatalogue) {
    help->A_ShowDocument({}, {}, title.toLatin1().toStdString());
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

void frmMain::AddViewMenuExtras(QMenu *) {}

} // namespace kv
