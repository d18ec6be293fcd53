#include "app/panels/clsCapture.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/CaptureDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"

#include <optional>

namespace kv {

namespace lists = panellists;

namespace {

// A box shows the instrument's value unless the user is typing in it.
void showValue(SettingBox *box, double value) {
  if (!box->IsBeingEdited()) {
    box->setText(QString::fromStdString(displayNumberText(value, "0.000")));
  }
}

void loadValue(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    showValue(box, *value);
  }
}

void loadList(kvComboBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto p = block.number(key)) {
    lists::loadPosition(box, *p);
  }
}

double valueOf(const SettingBox *box) { return TextToDouble(box->text().toStdString()); }

} // namespace

clsCapture::clsCapture(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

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
  txtPosition_->setText(QStringLiteral("n/a"));
  labState_->setText(QStringLiteral("n/a"));
  txtLevel_->setText(QStringLiteral("n/a"));
  lists::add(cmbMode_, kCaptureModes);
  lists::add(cmbSpan_, kCaptureSpans);
  lists::add(cmbPolarity_, kCapturePolarities);
  for (const TriggerSourceEntry &source : kTriggerSources) {
    cmbTriggers_->ListBoxCtrl()->AddWithTag(QString::fromLatin1(source.text), QString::number(source.code));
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
    SetCaptureRunMode(api_, DeviceID, kCaptureRunStopped);
  } else {
    const std::int32_t mode = lists::position(cmbMode_);
    SetCaptureRunMode(api_, DeviceID, mode);
    runMode_ = mode;
    labState_->setText(QString());
  }
  ShowRunning(!IsStop);
}

void clsCapture::UpdateParameters(std::int32_t DeviceID) {
  if (lists::position(cmbSpan_) == 0) {
    return; // no span chosen: a length of 0 is no capture at all
  }
  SetCaptureLength(api_, DeviceID, CaptureSpanSeconds(cmbSpan_->Text().toStdString()));
}

void clsCapture::UpdateParameters_Trigger(std::int32_t DeviceID) {
  SetCaptureTriggerPosition(api_, DeviceID, valueOf(txtPosition_));
  std::int32_t source = 1;
  if (const int p = lists::position(cmbTriggers_); p > 0) {
    source = cmbTriggers_->ListBoxCtrl()->Item(p)->Tag().toInt();
  }
  SetCaptureTriggerSource(api_, DeviceID, source);
  SetCaptureTriggerLevel(api_, DeviceID, valueOf(txtLevel_));
  SetCaptureTriggerPolarity(api_, DeviceID, lists::position(cmbPolarity_) == 1);
}

void clsCapture::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  std::int32_t captureNumber = 0;
  std::int32_t state = 0;
  if (GetCaptureStatus(api_, DeviceID, captureNumber, state) == 0) {
    labState_->setText(QString::fromStdString(CaptureStateText(captureNumber, state, runMode_)));
  } else {
    state = kCaptureStateStopped; // the label stays as it was
  }
  if (!IsSettingsUpdate) {
    return;
  }
  // 1.
  if (CaptureShowsStopped(state, std::nullopt)) {
    ShowRunning(false);
  }
  // 2. Keep the settings this program relies on, then follow the length.
  std::int32_t rate = 0, buffers = 0, download = 0;
  double length = 0, unused = 0;
  if (GetCaptureSettings(api_, DeviceID, rate, buffers, length, unused, download) == 0) {
    const CaptureSettingsFix fix = CaptureSettingsToFix(rate, buffers, download);
    if (fix.sampleRateK) {
      SetCaptureSampleRate(api_, DeviceID, *fix.sampleRateK);
    }
    if (fix.bufferCount) {
      SetCaptureBufferCount(api_, DeviceID, *fix.bufferCount);
    }
    if (fix.downloadMode) {
      SetCaptureDownloadMode(api_, DeviceID, *fix.downloadMode);
    }
    if (fix.any()) {
      GetCaptureSettings(api_, DeviceID, rate, buffers, length, unused, download);
    }
    if (const auto span = CaptureSpanPosition(length)) {
      lists::selectPosition(cmbSpan_, *span);
    }
  }
  // 3.
  std::int32_t runMode = 0, source = 0;
  double position = 0, level = 0;
  bool rising = false;
  if (GetCaptureTrigger(api_, DeviceID, runMode, source, position, level, rising) != 0) {
    return;
  }
  runMode_ = runMode;
  if (runMode > 0) {
    lists::selectPosition(cmbMode_, runMode);
  }
  if (CaptureShowsStopped(state, runMode)) {
    ShowRunning(false);
  }
  showValue(txtPosition_, position);
  showValue(txtLevel_, level);
  if (const auto entry = TriggerSourcePosition(source)) {
    lists::selectPosition(cmbTriggers_, *entry);
  }
  lists::selectPosition(cmbPolarity_, rising ? 1 : 2);
}

void clsCapture::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("ModeIndex", lists::position(cmbMode_));
  block.ListPosition("SpanIndex", lists::position(cmbSpan_));
  block.Decimal("Position", txtPosition_->text().toStdString());
  block.ListPosition("TrigSource", lists::position(cmbTriggers_));
  block.Decimal("TrigLevel", txtLevel_->text().toStdString());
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
