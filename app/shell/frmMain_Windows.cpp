// The secondary windows the main window opens and closes: debug window,
// help documents, update check.
#include "app/shell/frmMain.h"

#include "app/shell/frmSplash.h"

#include <QMenu>

namespace kv {

void frmMain::OpenDebugWindow() {}

void frmMain::CloseSecondaryWindows() {
  if (debugWindow_) {
    debugWindow_->close();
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
