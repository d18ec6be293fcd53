// The 200 ms refresh loop: the status display of the Connection page, the
// Errors box, the instrument's internal-error log, the panels' refreshes in
// their slots of the one-second cycle, and the asynchronous responses. The
// reads run as one job of the instrument session; the window shows what they
// return and only then lets the timer ask for the next tick.
#include "app/shell/frmMain.h"

#include "app/panels/SessionJobs.h"
#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/shell/AppWorld.h"
#include "app/shell/PortDescriptions.h"
#include "app/shell/RefreshTick.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls2/kvTabItem.h"
#include "controls/controls2/kvTabStrip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include <cmath>

namespace kv {

TickRead ReadTick(ApiSystem &api, const TickRequest &request) {
  TickRead read;
  read.status = ReadConnectionStatus(api, request.deviceId, request.readDeviceErrors);
  const bool withTurns = read.status.connected;
  if (!withTurns && !request.wasConnected) {
    return read;
  }
  // Right after a loss: one reading-only refresh, so the panels show it.
  const auto turn = [&](int panelSlot) { return withTurns && request.slot == panelSlot; };
  const std::int32_t id = request.deviceId;
  PanelReads &panels = read.panels.emplace();
  panels.measurements = ReadMeasurements(api, id, turn(0), request.measurements);
  panels.lineState = ReadLineState(api, id, turn(1));
  panels.generator = ReadGenerator(api, id, turn(2));
  panels.digitalIO = ReadDigitalIO(api, id, turn(3));
  panels.terminals = ReadTerminals(api, id, turn(4), request.needFeedList);
  if (withTurns) {
    panels.capture = ReadCapture(api, id, turn(1));
    read.async = ReadAsyncResponses(api, id);
  }
  return read;
}

void frmMain::timSystem_Timer() {
  // One tick at a time, and none while a user operation holds the instrument.
  if (tickInFlight_ || operationDepth_ > 0 || unloaded_) {
    return;
  }
  const int interval = timSystem_.interval();
  refresh_.CycleTime += interval;
  if (refresh_.CycleTime >= 1000) {
    refresh_.CycleTime = 0;
  }
  refresh_.FaultPollTime += interval;
  const bool readDeviceErrors = refresh_.FaultPollTime > 4999;
  if (readDeviceErrors) {
    refresh_.FaultPollTime = 0;
  }

  TickRequest request;
  request.deviceId = deviceId_;
  request.slot = static_cast<int>(std::lround(static_cast<double>(refresh_.CycleTime) / interval));
  request.readDeviceErrors = readDeviceErrors;
  request.wasConnected = refresh_.WasConnected;
  request.measurements = measurements_->ReadInput();
  request.needFeedList = terminals_->NeedsFeedList();
  request.expandResolution = expandMeasResolution_;
  request.generatorFreq = generator_->GeneratorFreq();
  request.sineWave = cmbSettings[2]->ListIndex() == 1;
  request.operationsStarted = operationsStarted_;

  InstrumentSession &session = world_.session();
  request.jobsPosted = session.postedCount() + 1;
  tickInFlight_ = true;
  postThen(session, this, [request](ApiSystem &api) { return ReadTick(api, request); },
           [this, request](TickRead &read) { ShowTick(request, read); });
}

void frmMain::ShowTick(const TickRequest &request, TickRead &read) {
  if (unloaded_) {
    return;
  }
  if (operationDepth_ > 0) {
    // Shown once the operation is over, so nothing it loads is overwritten
    // under it.
    deferredTick_ = [this, request, read]() mutable { ShowTick(request, read); };
    return;
  }
  // Settings read before the user's later commits (or an operation) would
  // put back, for a moment, what the user has just changed: those wait for the
  // next tick, which reads after them.
  if (read.panels &&
      (world_.session().postedCount() != request.jobsPosted || operationsStarted_ != request.operationsStarted)) {
    PanelReads &p = *read.panels;
    p.measurements.settings = p.lineState.settings = p.generator.settings = p.digitalIO.settings =
        p.terminals.settings = false;
    if (p.capture) {
      p.capture->settings = false;
    }
  }

  const bool connected = ShowConnectionStatus(read.status, false);
  if (read.panels) {
    const UpdatingScope updating(*this);
    const PanelReads &p = *read.panels;
    measurements_->ShowRefresh(p.measurements, request.expandResolution, request.generatorFreq, request.sineWave);
    lineState_->ShowRefresh(p.lineState);
    generator_->ShowRefresh(p.generator);
    digitalIO_->ShowRefresh(p.digitalIO);
    terminals_->ShowRefresh(p.terminals);
    if (p.capture) {
      capture_->ShowRefresh(*p.capture);
    }
  }
  if (connected) {
    refresh_.WasConnected = true;
    // A box for a notice keeps this tick open, so no other tick runs under it.
    ShowAsyncResponses(read.async);
  } else {
    if (refresh_.WasConnected) {
      // The link was lost since the last tick: the Connection page to the front.
      ShowPage(6);
    }
    refresh_.WasConnected = false;
  }
  settingsMenu_->tickRan(deviceInfo_.Connected, request.slot);
  tickInFlight_ = false;
  emit TickDone();
}

void frmMain::ShowAsyncResponses(const std::vector<AsyncResponseRead> &responses) {
  for (const AsyncResponseRead &response : responses) {
    if (response.kind == ResponseKind::DataBlock) {
      if (response.params.Signature == "B") {
        if (const auto *bytes = std::get_if<std::vector<std::uint8_t>>(&response.params.Values[0])) {
          ProcessCaptureBlock(*bytes);
        }
      }
      continue;
    }
    // The instrument's words, in the encoding message boxes take.
    messageBox().show(MsgBoxIcon::Information, MsgBoxButtons::Ok, appInfo_.Title,
                      fileNameBytes(instrumentText(response.description)));
  }
}

bool frmMain::Settle(int limitMs) {
  QElapsedTimer clock;
  clock.start();
  InstrumentSession &session = world_.session();
  for (;;) {
    // A job that has ended has already queued its result here.
    const bool idle = session.idle();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (idle && session.idle() && !tickInFlight_) {
      return true;
    }
    if (clock.elapsed() > limitMs) {
      return false;
    }
    QThread::usleep(500);
  }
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
  const int interval = timSystem_.interval();
  refresh_.FaultPollTime += interval;
  const bool readDeviceErrors = refresh_.FaultPollTime > 4999;
  if (readDeviceErrors) {
    refresh_.FaultPollTime = 0;
  }
  InstrumentSession::Hold hold(world_.session());
  return ShowConnectionStatus(ReadConnectionStatus(hold.api(), deviceId_, readDeviceErrors), force);
}

bool frmMain::ShowConnectionStatus(const ConnectionStatusRead &read, bool force) {
  // The connection's error queue, oldest first.
  for (const QueuedErrorRead &e : read.errors) {
    ++errorCount_;
    AppendError(QString("%1:  %2, %3").arg(errorCount_).arg(e.code).arg(instrumentText(e.text)),
                instrumentText(e.detail).replace("\r\n", "\n"));
  }
  // The instrument's internal-error log.
  for (const DeviceErrorLogEntry &e : read.deviceErrors) {
    ++errorCount_;
    AppendError(QString("%1:  Internal device error.").arg(errorCount_),
                QString("Class:  %1,  Flags:  x%2,  Code:  %3,  Count:  %4,  Time(s):  %5,  Message:  %6")
                    .arg(e.Class)
                    .arg(QString::number(static_cast<std::uint32_t>(e.Flags), 16).toUpper())
                    .arg(e.Code)
                    .arg(e.Count)
                    .arg(instrumentText(displayNumberText(e.TimeMs / 1000.0, 3)))
                    .arg(instrumentText(e.Message)));
  }
  if (!read.deviceErrorLogCut.empty()) {
    ++errorCount_;
    AppendError(QString("%1:  Internal device error log cut.").arg(errorCount_),
                instrumentText(read.deviceErrorLogCut));
  }

  deviceInfo_.Connected = read.connected;
  deviceInfo_.PortName = read.portName;
  deviceInfo_.PortSettings = read.portSettings;
  if (deviceInfo_.Connected == refresh_.ShownConnected && errorCount_ == refresh_.ShownErrorCount && !force) {
    return deviceInfo_.Connected;
  }
  refresh_.ShownConnected = deviceInfo_.Connected;
  refresh_.ShownErrorCount = errorCount_;
  QString status = deviceInfo_.Connected ? QString("Connected\n\n%1\n%2")
                                               .arg(ConnectedPortText(deviceInfo_.PortName, read.networkAddress),
                                                    instrumentText(deviceInfo_.PortSettings))
                                         : QString("Not connected");
  status += "\n\n";
  if (errorCount_ > 0) {
    status += QString("Errors %1").arg(errorCount_);
  }
  labConnectionStatus->setText(status);
  labConnectionStatus->setAccessibleName(status.simplified());
  butConnection->setText(deviceInfo_.Connected ? "Disconnect" : "Connect");
  butConnection->setAccessibleName(butConnection->Text());
  cmbConnection->setEnabled(!deviceInfo_.Connected);
  const kvColour fill = deviceInfo_.Connected ? kvRGB(200, 255, 200) : kvRGB(255, 255, 192);
  labConnectionStatus->setColour_Foreground(fill);
  labConnectionStatus->setColour_ForegroundHot(fill);
  if (kvTabItem *tab = tabMain->TabItem(6)) {
    tab->setPicture(deviceInfo_.Connected ? QImage() : imglst1616.Picture(1));
  }
  UpdateSplashInfo();
  return deviceInfo_.Connected;
}

} // namespace kv
