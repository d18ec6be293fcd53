// The 200 ms refresh loop: the status display of the Connection page, the
// Errors box, the instrument's internal-error log, the panels' refreshes in
// their slots of the one-second cycle, and the asynchronous responses.
#include "app/shell/frmMain.h"

#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/shell/AppWorld.h"
#include "app/shell/PortDescriptions.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/utility/NumberText.h"
#include "controls/controls2/kvTabItem.h"
#include "controls/controls2/kvTabStrip.h"

#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace kv {

void frmMain::timSystem_Timer() {
  const int interval = timSystem_.interval();
  refresh_.CycleTime += interval;
  if (refresh_.CycleTime >= 1000) {
    refresh_.CycleTime = 0;
  }
  const int slot = static_cast<int>(std::lround(static_cast<double>(refresh_.CycleTime) / interval));

  if (UpdateConnectionStatus(false)) {
    refresh_.WasConnected = true;
    updating_ = true;
    RefreshPanels(true, slot);
    updating_ = false;
    HandleAsyncResponses();
  } else {
    if (refresh_.WasConnected) {
      // The link was lost since the last tick: one reading-only refresh so
      // the panels show the loss, then the Connection page to the front.
      updating_ = true;
      RefreshPanels(false, -1);
      updating_ = false;
      ShowPage(6);
    }
    refresh_.WasConnected = false;
  }
  settingsMenu_->tickRan(deviceInfo_.Connected, slot);
  emit TickDone();
}

void frmMain::RefreshPanels(bool withTurns, int slot) {
  const auto turn = [withTurns, slot](int panelSlot) { return withTurns && slot == panelSlot; };
  measurements_->Refresh(deviceId_, turn(0), expandMeasResolution_, generator_->GeneratorFreq(),
                         cmbSettings[2]->ListIndex() == 1);
  lineState_->Refresh(deviceId_, turn(1));
  generator_->Refresh(deviceId_, turn(2));
  digitalIO_->Refresh(deviceId_, turn(3));
  terminals_->Refresh(deviceId_, turn(4));
  if (withTurns) {
    capture_->Refresh(deviceId_, turn(1));
  }
}

void frmMain::HandleAsyncResponses() {
  ApiSystem &api = world_.api();
  std::int32_t count = 0;
  if (api.GetAsyncCount(deviceId_, count) != 0 || count <= 0) {
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    ResponseKind kind{};
    ParameterList params;
    std::string description;
    if (api.GetAsyncResponse(deviceId_, i, kind, params, description) != 0) {
      continue;
    }
    if (kind == ResponseKind::DataBlock) {
      if (params.Signature == "B") {
        if (const auto *bytes = std::get_if<std::vector<std::uint8_t>>(&params.Values[0])) {
          ProcessCaptureBlock(*bytes);
        }
      }
      continue;
    }
    messageBox().show(MsgBoxIcon::Information, MsgBoxButtons::Ok, appInfo_.Title, description);
  }
  api.ClearAsync(deviceId_);
}

void frmMain::AppendError(const QString &heading, const QString &detail) {
  QTextCursor cursor(rtbErrors->document());
  cursor.movePosition(QTextCursor::End);
  QTextBlockFormat block;
  block.setIndent(0);
  block.setLeftMargin(0);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setForeground(QColor(96, 0, 0));
  if (!rtbErrors->document()->isEmpty()) {
    cursor.insertBlock(block, bold);
  } else {
    cursor.setBlockFormat(block);
  }
  cursor.insertText(heading, bold);
  if (!detail.isEmpty()) {
    QTextBlockFormat indented;
    indented.setLeftMargin(20); // 300 twips
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setForeground(QColor(0, 0, 96));
    cursor.insertBlock(indented, plain);
    cursor.insertText(detail, plain);
  }
  rtbErrors->ensureCursorVisible();
}

bool frmMain::UpdateConnectionStatus(bool force) {
  ApiSystem &api = world_.api();
  const int interval = timSystem_.interval();

  // 1. The connection's error queue, oldest first.
  for (;;) {
    std::int32_t code = 0;
    std::string text, detail;
    if (api.errors().GetNextError(deviceId_, code, text, detail) != 0 || code == 0) {
      break;
    }
    ++errorCount_;
    AppendError(QString("%1:  %2, %3").arg(errorCount_).arg(code).arg(QString::fromLatin1(text.c_str())),
                QString::fromLatin1(detail.c_str()).replace("\r\n", "\n"));
  }

  // 2. The instrument's internal-error log, about every five seconds.
  refresh_.FaultPollTime += interval;
  if (refresh_.FaultPollTime > 4999) {
    refresh_.FaultPollTime = 0;
    std::int32_t entries = 0, second = 0;
    if (GetDeviceErrorCount(api, deviceId_, entries, second) == 0) {
      if (entries > 0) {
        std::int32_t index = -1;
        for (;;) {
          std::int32_t flags = 0, code = 0, count = 0, timeMs = 0, next = 0;
          std::string message;
          std::int32_t entryClass = index;
          if (ReadDeviceErrorEntry(api, deviceId_, entryClass, flags, code, count, timeMs, next, message) != 0) {
            break;
          }
          if (entryClass >= 0) {
            ++errorCount_;
            AppendError(QString("%1:  Internal device error.").arg(errorCount_),
                        QString("Class:  %1,  Flags:  x%2,  Code:  %3,  Count:  %4,  Time(s):  %5,  Message:  %6")
                            .arg(entryClass)
                            .arg(QString::number(static_cast<std::uint32_t>(flags), 16).toUpper())
                            .arg(code)
                            .arg(count)
                            .arg(QString::fromStdString(displayNumberText(timeMs / 1000.0, 3)))
                            .arg(QString::fromLatin1(message.c_str())));
          }
          index = next;
          if (index < 0) {
            break;
          }
        }
      }
      ClearDeviceErrors(api, deviceId_);
    }
  }

  // 3.
  api.GetConnectionInfo(deviceId_, deviceInfo_.Connected, deviceInfo_.PortName, deviceInfo_.PortSettings);
  // 4.
  if (deviceInfo_.Connected == refresh_.ShownConnected && errorCount_ == refresh_.ShownErrorCount && !force) {
    return deviceInfo_.Connected;
  }
  // 5.
  refresh_.ShownConnected = deviceInfo_.Connected;
  refresh_.ShownErrorCount = errorCount_;
  QString status = deviceInfo_.Connected ? QString("Connected\n\n%1\n%2")
                                               .arg(ConnectedPortText(world_, deviceId_, deviceInfo_.PortName),
                                                    QString::fromLatin1(deviceInfo_.PortSettings.c_str()))
                                         : QString("Not connected");
  status += "\n\n";
  if (errorCount_ > 0) {
    status += QString("Errors %1").arg(errorCount_);
  }
  labConnectionStatus->setText(status);
  labConnectionStatus->setAccessibleName(status.simplified());
  // 6.
  butConnection->setText(deviceInfo_.Connected ? "Disconnect" : "Connect");
  butConnection->setAccessibleName(butConnection->Text());
  cmbConnection->setEnabled(!deviceInfo_.Connected);
  const kvColour fill = deviceInfo_.Connected ? kvRGB(200, 255, 200) : kvRGB(255, 255, 192);
  labConnectionStatus->setColour_Foreground(fill);
  labConnectionStatus->setColour_ForegroundHot(fill);
  // 7.
  if (kvTabItem *tab = tabMain->TabItem(6)) {
    tab->setPicture(deviceInfo_.Connected ? QImage() : imglst1616.Picture(1));
  }
  // 8.
  UpdateSplashInfo();
  return deviceInfo_.Connected;
}

} // namespace kv
