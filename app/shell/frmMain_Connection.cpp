// The Connection page: the port list, connecting and disconnecting, the
// device information panel and the splash window's information labels.
#include "app/shell/frmMain.h"

#include "app/panels/PanelLists.h"
#include "app/registers/ProductIdentifier.h"
#include "app/shell/AppWorld.h"
#include "app/shell/PortDescriptions.h"
#include "app/shell/frmSplash.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls2/kvListBox.h"

#include <QPainter>
#include <QTextEdit>

namespace kv {

// Returns the number of ports listed; with none, the box shows a placeholder and is disabled,
// otherwise the first port is shown and its description becomes the tooltip.
int frmMain::FillPortList() {
  // The port map is the session's too: it resolves ports as it opens them.
  InstrumentSession::Hold hold(world_.session());
  std::vector<std::string> names;
  hold.api().ListPorts(names);
  // The advice is refreshed on every fill, whether or not ports were found, so it disappears once
  // no device is denied.
  ExplainDeniedPorts();
  kvListBox *list = cmbConnection->ListBoxCtrl();
  list->Clear();
  if (names.empty()) {
    panellists::showListEntry(cmbConnection, 0);
    cmbConnection->setText("(none available)");
    cmbConnection->setToolTip(QString());
    cmbConnection->setEnabled(false);
    return 0;
  }
  // One snapshot of the table describes every item, so the item tooltips and the box tooltip
  // agree.
  const PortMap::Table ports = world_.ports().table();
  for (const std::string &name : names) {
    kvListItem *item = list->Add(instrumentText(name));
    item->setToolTipText(PortDescription(world_, ports, name));
  }
  cmbConnection->setEnabled(true);
  panellists::showListEntry(cmbConnection, 1);
  cmbConnection->setToolTip(PortDescription(world_, ports, names.front()));
  return static_cast<int>(names.size());
}

void frmMain::ExplainDeniedPorts() {
  const QString advice = fileNameText(SerialPermissionAdvice(world_.deniedSerialDevices()));
  labPortPermissions->setText(advice);
  labPortPermissions->setToolTip(advice);
  // An empty advice hides the label with no height; otherwise one line spacing per text line plus
  // eight spare lines and 10 pixels, e.g. two lines at 15-pixel spacing give 15 * (1 + 8) + 10 =
  // 145.
  labPortPermissions->setMinimumHeight(
      advice.isEmpty() ? 0 : labPortPermissions->fontMetrics().lineSpacing() * (advice.count('\n') + 8) + 10);
  labPortPermissions->setVisible(!advice.isEmpty());
}

void frmMain::cmbConnection_BeforeDropDown(bool &) {
  // While connected the list is left alone, so the connected port stays shown.
  if (deviceInfo_.Connected) {
    return;
  }
  butConnection->setEnabled(FillPortList() > 0);
}

void frmMain::butConnection_Click() {
  UserOperation operation(*this);
  // The button toggles: connected means disconnect, otherwise connect to the shown port; the
  // status is refreshed again with force afterwards.
  if (UpdateConnectionStatus(false)) {
    Disconnect();
  } else {
    ConnectToPort(instrumentBytes(cmbConnection->Text()));
  }
  UpdateConnectionStatus(true);
}

void frmMain::ConnectToPort(const std::string &portText) {
  UserOperation operation(*this);
  ApiSystem &api = operation.api();
  std::int32_t id = 0;
  // Zero from OpenDevice means success; deviceId_ takes whatever id came back, even on failure.
  const bool opened = api.OpenDevice(portText, id) == 0;
  deviceId_ = id;
  if (opened) {
    // Offered first at the next start.
    world_.bigLib().Ini_SetValue("Connection", "PortName", portText, iniFilePath_);
  }
  // The error list belongs to the device it came from.
  rtbErrors->clear();
  errorCount_ = 0;
  // Device information is read and shown on failure too, so the panel states that the connection
  // failed.
  ReadDeviceInfo(api, deviceId_, deviceInfo_);
  ShowDeviceInfo(opened);
  // Everything else that shows the device follows the new one.
  UpdateSplashInfo();
  DebugWindowDeviceChanged();
  ApplyMeterOptions();
  UpdateCadenceButtons(cmbSettings[4]->ListIndex());
}

void frmMain::ShowDeviceInfo(bool opened) {
  infoLines_.clear();
  infoCursor_ = 0;
  const double lineHeight = picDeviceInfo->fontMetrics().height();
  if (!opened) {
    // infoCursor_ counts in line heights: 20 pixels over a 16-pixel line starts the message 1.25
    // lines down.
    infoCursor_ = 20 / lineHeight; // 300 twips
    PrintDeviceInfoLine("(unable to connect to device)", QString());
  } else if (deviceInfo_.Description.empty()) {
    infoCursor_ = 20 / lineHeight;
    PrintDeviceInfoLine("(device information not available)", QString());
  } else {
    const auto latin = [](const std::string &s) { return instrumentText(s); };
    PrintDeviceInfoLine(latin(deviceInfo_.Description), QString());
    PrintDeviceInfoLine(QString(), QString());
    PrintDeviceInfoLine("Serial Number:", latin(deviceInfo_.SerialNumber));
    PrintDeviceInfoLine("Product Identifier:", latin(ProductIdentifierText(deviceInfo_.ProductIdentifier)));
    PrintDeviceInfoLine("Unit Identifier:", latin(deviceInfo_.UnitIdentifier));
    PrintDeviceInfoLine("Comm/Sys Version:", latin(deviceInfo_.CommSysVersion));
    PrintDeviceInfoLine("Firmware Version:", latin(deviceInfo_.FirmwareVersion));
    PrintDeviceInfoLine("Hardware Version:", latin(deviceInfo_.HardwareVersion));
    // %x gives the locale's date form, decoded as local 8-bit text.
    PrintDeviceInfoLine("Birthdate:", QString::fromLocal8Bit(deviceInfo_.BirthDate.format("%x").c_str()));
    PrintDeviceInfoLine("Last Calibrated:", QString::fromLocal8Bit(deviceInfo_.LastCalibrated.format("%x").c_str()));
  }
  picDeviceInfo->setAccessibleDescription("picDeviceInfo");
  picDeviceInfo->setToolTip(deviceInfoLines().join('\n'));
  picDeviceInfo->update();
}

void frmMain::Disconnect() {
  UserOperation operation(*this);
  operation.api().CloseDevice(deviceId_);
}

void frmMain::PrintDeviceInfoLine(const QString &label, const QString &value) {
  // Each line keeps its top in line units and the next starts 1.2 lines lower, so from a cursor of
  // 0 the tenth line starts at 10.8.
  infoLines_.push_back({label, value, infoCursor_});
  infoCursor_ += 1.2;
}

QStringList frmMain::deviceInfoLines() const {
  QStringList lines;
  for (const InfoLine &line : infoLines_) {
    // Label-only lines stay as they are; others join label and value with a tab for the tooltip.
    lines << (line.value.isEmpty() ? line.label : line.label + '\t' + line.value);
  }
  return lines;
}

void frmMain::PaintDeviceInfo(QPainter &painter, const QSize &size) {
  painter.setPen(palette().color(QPalette::Text));
  const QFontMetrics fm = picDeviceInfo->fontMetrics();
  const int h = fm.height();
  for (const InfoLine &line : infoLines_) {
    // Line units become pixels, rounded, plus a 4-pixel margin: a top of 2.4 with h = 15 gives 36
    // + 4 = 40.
    const int top = static_cast<int>(line.top * h + 0.5) + 4;
    // Labels fill the left half of the picture and values start at its middle.
    painter.drawText(QRect(6, top, size.width() / 2 - 8, h), Qt::AlignLeft | Qt::AlignVCenter, line.label);
    if (!line.value.isEmpty()) {
      painter.drawText(QRect(size.width() / 2, top, size.width() / 2 - 4, h), Qt::AlignLeft | Qt::AlignVCenter,
                       line.value);
    }
  }
}

void frmMain::UpdateSplashInfo() {
  if (!splash_) {
    return;
  }
  const auto latin = [](const std::string &s) { return instrumentText(s); };
  // Slots 0 and 1 hold captions and slots 2 and 3 the matching values; each is emptied when there
  // is nothing to show.
  splash_->InfoCaption(0, deviceInfo_.Connected ? "Connected on:" : "Not connected.");
  splash_->InfoCaption(2, deviceInfo_.Connected ? latin(deviceInfo_.PortName + " @ " + deviceInfo_.PortSettings)
                                                : QString());
  const bool described = !deviceInfo_.Description.empty();
  splash_->InfoCaption(1, described ? "Serial Number:\nFirmware Vrs:\nHardware Vrs:" : QString());
  splash_->InfoCaption(3, described ? latin(deviceInfo_.SerialNumber + "\n" + deviceInfo_.FirmwareVersion + "\n" +
                                            deviceInfo_.HardwareVersion)
                                    : QString());
}

void frmMain::ShowSplash(bool modal) {
  auto *splash = new frmSplash(this);
  connect(splash, &frmSplash::Activated, this, [this] { UpdateSplashInfo(); });
  connect(splash, &frmSplash::Unloading, this, [this, splash] {
    // Only this splash's own unloading clears splash_, so a newer splash opened meanwhile keeps
    // its pointer.
    if (splash_ == splash) {
      splash_ = nullptr;
    }
  });
  splash_ = splash;
  // Filled before showing so the first paint already has the device details; Activated fills it
  // again later.
  UpdateSplashInfo();
  if (modal) {
    splash->exec();
  } else {
    // The non-modal splash is shown without blocking, with an unload time of 3000 set first.
    splash->SetUnloadTime(3000);
    splash->show();
  }
}

} // namespace kv
