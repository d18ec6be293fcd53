// Start-up, the menus and the hidden service access.
#include "app/shell/frmMain.h"

#include "app/panels/PanelLists.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/shell/AppWorld.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/shell/cls_KvHelp.h"
#include "app/shell/frmSplash.h"
#include "app/shell/frmSysTechSupport.h"
#include "app/utility/ui/qtControlNames.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls2/kvListBox.h"

#include <QAction>
#include <QMenuBar>
#include <QTextEdit>

namespace kv {

BigLibMessageBox &frmMain::messageBox() { return world_.messageBox(); }

void frmMain::Startup(const std::string &IniFilePath) {
  // The port connected last time, kept in the INI file.
  iniFilePath_ = IniFilePath;
  std::string savedPort =
      IniFilePath.empty() ? std::string() : cls_BigLib::Ini_GetValue("Connection", "PortName", "", IniFilePath);
  // The simulated instrument was asked for: it is the port to connect to,
  // however many other ports the machine has.
  if (world_.isSimulating()) {
    savedPort = world_.simulatedPortName();
  }
  deviceId_ = 0;
  // Connect at once to the only port, or to the saved one when it is still there.
  const int count = FillPortList();
  if (count == 0) {
    butConnection->setEnabled(false);
  } else if (count == 1) {
    ConnectToPort(instrumentBytes(cmbConnection->Text()));
  } else {
    if (const int saved = cmbConnection->ListBoxCtrl()->FindItem(instrumentText(savedPort)); saved > 0) {
      panellists::showListEntry(cmbConnection, saved);
      ConnectToPort(savedPort);
    }
  }
  // Without a connection the user starts on the Connection page, with an empty Errors box.
  if (!UpdateConnectionStatus(true)) {
    ShowPage(6);
    errorCount_ = 0;
    rtbErrors->clear();
  }
  settingsMenu_->startupDone(deviceInfo_.Connected);
  // The refresh loop starts only once the window is ready to show what it reads.
  timSystem_.start();
  timWaitWatch_.start();
  show();
}

void frmMain::BuildMenus() {
  QMenu *file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  mnuOpen = file->addAction("&Open Settings File...");
  mnuOpen->setObjectName("mnuOpen");
  mnuOpen->setShortcut(QKeySequence("Ctrl+O"));
  mnuSave = file->addAction("&Save Settings File...");
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  file->addSeparator();
  mnuRestoreDefaults = file->addAction("&Restore Default Settings");
  mnuRestoreDefaults->setObjectName("mnuRestoreDefaults");
  mnuRestoreDefaults->setShortcut(QKeySequence("Ctrl+N"));
  file->addSeparator();
  mnuExit = file->addAction("Exit");
  mnuExit->setObjectName("mnuExit");
  connect(mnuOpen, &QAction::triggered, this, [this] { OpenSettingsFile(); });
  connect(mnuSave, &QAction::triggered, this, [this] { SaveSettingsFile(); });
  connect(mnuRestoreDefaults, &QAction::triggered, this, &frmMain::RestoreDefaultSettings);
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);

  QMenu *view = menuBar()->addMenu("&View");
  view->setObjectName("mnuView");
  const char *pages[] = {"&General", "&Terminal Configuration", "&Settings", "&Input / Output", "&Capture"};
  for (int i = 0; i < 5; ++i) {
    QAction *action = view->addAction(pages[i]);
    action->setObjectName(indexedName("mnuView", i));
    action->setShortcut(QKeySequence(Qt::Key_F5 + i));
    connect(action, &QAction::triggered, this, [this, i] { ShowPage(i + 1); });
    mnuView[static_cast<std::size_t>(i)] = action;
  }
  AddViewMenuExtras(view);

  QMenu *help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  for (int i = 0; i < 3; ++i) {
    QAction *doc = help->addAction(QString());
    doc->setObjectName(indexedName("mnuHelpDocument", i));
    doc->setVisible(false);
    doc->setEnabled(false);
    connect(doc, &QAction::triggered, this, [this, doc] { ShowHelpMenuEntry(appInfo_.HelpCatalogue, doc); });
    mnuHelpDocument[static_cast<std::size_t>(i)] = doc;
  }
  help->addSeparator();
  mnuTechSupport = help->addAction("&Technical Support...");
  mnuTechSupport->setObjectName("mnuTechSupport");
  mnuCheckUpdates = help->addAction("&Check for Updates...");
  mnuCheckUpdates->setObjectName("mnuCheckUpdates");
  help->addSeparator();
  mnuAbout = help->addAction("&About...");
  mnuAbout->setObjectName("mnuAbout");
  connect(mnuTechSupport, &QAction::triggered, this, &frmMain::ShowTechSupport);
  connect(mnuCheckUpdates, &QAction::triggered, this, &frmMain::CheckForUpdates);
  connect(mnuAbout, &QAction::triggered, this, &frmMain::ShowAbout);
}

void frmMain::RestoreDefaultSettings() {
  UserOperation operation(*this);
  ResetDevice(operation.api(), deviceId_, kResetToDefaults);
  ClearMeterBoxesForDefaults();
}

void frmMain::ShowAbout() { ShowSplash(true); }

void frmMain::ShowTechSupport() {
  frmSysTechSupport window(this, urlOpener_);
  window.exec();
}

} // namespace kv
