#include "app/panels/clsCapture.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/CaptureDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <optional>

namespace kv {

namespace lists = panellists;

namespace {

void loadValue(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    ShowUnlessEdited(box, *value, "0.000");
  }
}

void loadList(kvComboBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto p = block.number(key)) {
    lists::loadPosition(box, *p);
  }
}

double valueOf(const SettingBox *box) { return TextToDouble(instrumentBytes(box->text())); }

} // namespace

clsCapture::clsCapture(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsCapture::Init(kvCommandButton *butRunStop, kvComboBox *cmbMode, kvComboBox *cmbSpan, SettingBox *txtPosition,
                      kvComboBox *cmbTriggers, kvLabel *labState, kvComboBox *cmbPolarity, SettingBox *txtLevel) {
  butRunStop_ = butRunStop;
  cmbMode_ = cmbMode;
  cmbSpan_ = cmbSpan;
  txtPosition_ = txtPosition;
  cmbTriggers_ = cmbTriggers;
  labState_ = labState;
  cmbPolarity_ = cmbPolarity;
  txtLevel_ = txtLevel;

  ShowRunning(false);
  txtPosition_->setText(SettingBox::NotReadText());
  labState_->setText(QStringLiteral("n/a"));
  txtLevel_->setText(SettingBox::NotReadText());
  lists::add(cmbMode_, kCaptureModes);
  lists::add(cmbSpan_, kCaptureSpans);
  lists::add(cmbPolarity_, kCapturePolarities);
  for (const TriggerSourceEntry &source : kTriggerSources) {
    cmbTriggers_->ListBoxCtrl()->AddWithTag(instrumentText(source.text), QString::number(source.code));
  }
  for (kvComboBox *list : {cmbMode_, cmbSpan_, cmbPolarity_, cmbTriggers_}) {
    list->setListIndex(1);
  }
}

void clsCapture::ShowRunning(bool running) {
  butRunStop_->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
  butRunStop_->setTag(running ? QStringLiteral("S") : QString());
  butRunStop_->setAccessibleName(running ? QStringLiteral("Stop capture") : QStringLiteral("Start capture"));
}

void clsCapture::RunStop(std::int32_t DeviceID, bool IsStop) {
  if (IsStop) {
    session_.post([=](ApiSystem &api) { SetCaptureRunMode(api, DeviceID, kCaptureRunStopped); });
  } else {
    const std::int32_t mode = lists::position(cmbMode_);
    session_.post([=](ApiSystem &api) { SetCaptureRunMode(api, DeviceID, mode); });
    runMode_ = mode;
    labState_->setText(QString());
  }
  ShowRunning(!IsStop);
}

void clsCapture::UpdateParameters(std::int32_t DeviceID) {
  if (lists::position(cmbSpan_) == 0) {
    return; // no span chosen: a length of 0 is no capture at all
  }
  const double seconds = CaptureSpanSeconds(instrumentBytes(cmbSpan_->Text()));
  session_.post([=](ApiSystem &api) { SetCaptureLength(api, DeviceID, seconds); });
}

void clsCapture::UpdateParameters_Trigger(std::int32_t DeviceID) {
  if (!SettingBox::AllShowValues({txtPosition_, txtLevel_})) {
    return;
  }
  const double position = valueOf(txtPosition_);
  std::int32_t source = 1;
  if (const int p = lists::position(cmbTriggers_); p > 0) {
    source = cmbTriggers_->ListBoxCtrl()->Item(p)->Tag().toInt();
  }
  const double level = valueOf(txtLevel_);
  const bool rising = lists::position(cmbPolarity_) == 1;
  session_.post([=](ApiSystem &api) {
    SetCaptureTriggerPosition(api, DeviceID, position);
    SetCaptureTriggerSource(api, DeviceID, source);
    SetCaptureTriggerLevel(api, DeviceID, level);
    SetCaptureTriggerPolarity(api, DeviceID, rising);
  });
}

void clsCapture::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadCapture(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsCapture::ShowRefresh(const CaptureSnapshot &read) {
  std::int32_t state = kCaptureStateStopped; // a failed read leaves the label as it was
  if (read.statusRead) {
    state = read.state;
    labState_->setText(instrumentText(CaptureStateText(read.captureNumber, read.state, runMode_)));
  }
  if (!read.settings) {
    return;
  }
  if (CaptureShowsStopped(state, std::nullopt)) {
    ShowRunning(false);
  }
  // The settings this program relies on were put back by the read; the span follows the length.
  if (read.settingsRead) {
    if (const auto span = CaptureSpanPosition(read.length)) {
      lists::selectPosition(cmbSpan_, *span);
    }
  }
  if (!read.triggerRead) {
    return;
  }
  runMode_ = read.runMode;
  if (read.runMode > 0) {
    lists::selectPosition(cmbMode_, read.runMode);
  }
  if (CaptureShowsStopped(state, read.runMode)) {
    ShowRunning(false);
  }
  ShowUnlessEdited(txtPosition_, read.position, "0.000");
  ShowUnlessEdited(txtLevel_, read.level, "0.000");
  if (const auto entry = TriggerSourcePosition(read.source)) {
    lists::selectPosition(cmbTriggers_, *entry);
  }
  lists::selectPosition(cmbPolarity_, read.rising ? 1 : 2);
}

void clsCapture::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("ModeIndex", lists::position(cmbMode_));
  block.ListPosition("SpanIndex", lists::position(cmbSpan_));
  // A box that never held a value leaves its key out of the file.
  if (txtPosition_->ShowsValue()) {
    block.Decimal("Position", instrumentBytes(txtPosition_->text()));
  }
  block.ListPosition("TrigSource", lists::position(cmbTriggers_));
  if (txtLevel_->ShowsValue()) {
    block.Decimal("TrigLevel", instrumentBytes(txtLevel_->text()));
  }
  block.ListPosition("TrigEdge", lists::position(cmbPolarity_));
}

void clsCapture::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  loadList(cmbMode_, block, "ModeIndex");
  loadList(cmbSpan_, block, "SpanIndex");
  loadValue(txtPosition_, block, "Position");
  loadList(cmbTriggers_, block, "TrigSource");
  loadValue(txtLevel_, block, "TrigLevel");
  loadList(cmbPolarity_, block, "TrigEdge");
  UpdateParameters(DeviceID);
  UpdateParameters_Trigger(DeviceID);
}

} // namespace kv
