// The secondary windows the main window opens and closes: debug window,
// help documents, update check.
#include "app/shell/frmMain.h"

#include "app/diagnostics/frmDebug.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmSplash.h"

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
  if (splash_) {
    splash_->close();
  }
}

void frmMain::FillHelpMenu() {}
void frmMain::ShowHelpDocument(const QString &) {}
void frmMain::ShutdownHelp() {}
void frmMain::CheckForUpdates() {}
void frmMain::AddViewMenuExtras(QMenu *) {}

} // namespace kv
