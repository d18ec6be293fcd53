#include "app/shell/frmMain.h"

#include "app/shell/AppWorld.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kv {

frmMain::frmMain(AppWorld &world, QWidget *parent) : QMainWindow(parent), world_(world) {
  setWindowTitle("Kv5220Ctl");
  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  labInfo_ = new QLabel(central);
  labInfo_->setWordWrap(true);
  layout->addWidget(labInfo_);
  layout->addWidget(new QLabel(tr("Serial ports that can be opened:"), central));
  lstPorts_ = new QListWidget(central);
  lstPorts_->setObjectName("lstPorts");
  layout->addWidget(lstPorts_, 1);
  auto *refresh = new QPushButton(tr("&Refresh"), central);
  refresh->setObjectName("butRefreshPorts");
  connect(refresh, &QPushButton::clicked, this, &frmMain::RefreshPortList);
  layout->addWidget(refresh, 0, Qt::AlignLeft);
  setCentralWidget(central);
  resize(640, 420);
  RefreshPortList();
}

void frmMain::RefreshPortList() {
  std::vector<std::string> names;
  world_.api().ListPorts(names);
  lstPorts_->clear();
  const std::string simName = world_.simulatedPortName();
  for (const std::string &name : names) {
    const int number = CommTransport::portNumberOf(name);
    QString line = QString::fromLatin1(name.c_str());
    line += QString::fromUtf8("  —  ") + QString::fromStdString(world_.ports().devicePath(number));
    if (name == simName) {
      line += tr("  (simulated instrument)");
    }
    auto *item = new QListWidgetItem(line, lstPorts_);
    item->setToolTip(QString::fromStdString(world_.ports().devicePath(number)));
  }
  if (names.empty()) {
    labInfo_->setText(tr("No serial port can be opened. Connect the instrument, check that your user may use "
                         "serial ports (the \"dialout\" group), or start with --simulate."));
  } else if (!simName.empty()) {
    labInfo_->setText(tr("The simulated KV-5220 is on %1.").arg(QString::fromLatin1(simName.c_str())));
  } else {
    labInfo_->setText(tr("Choose the port of the KV-5220."));
  }
  statusBar()->showMessage(tr("%n port(s) found", nullptr, static_cast<int>(names.size())));
}

} // namespace kv
