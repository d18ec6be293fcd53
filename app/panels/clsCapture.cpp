/*
 * Connects the capture controls to the instrument. User actions read the controls on the window's
 * thread and post jobs to the session that call the capture setters. Refresh holds the session,
 * reads a CaptureSnapshot and hands it to ShowRefresh, which writes it back into the controls.
 * runMode_ is shared between the two directions: RunStop sets it, a trigger read replaces it, and
 * the state label is worded with it. Init must run first, because every other method dereferences
 * the control pointers it copies.
 */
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

// A key absent from the block leaves the box untouched, and ShowUnlessEdited also spares a box the
// user is typing in.
void loadValue(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    ShowUnlessEdited(box, *value, "0.000");
  }
}

// An absent key leaves the list on its current entry.
void loadList(kvComboBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto p = block.number(key)) {
    lists::loadPosition(box, *p);
  }
}

// The callers in this file reach it only after AllShowValues has passed, so "n/a" is never parsed
// here.
double valueOf(const SettingBox *box) { return TextToDouble(instrumentBytes(box->text())); }

} // namespace

// Only a reference is kept, so the session must outlive this object.
clsCapture::clsCapture(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsCapture::Init(const Controls &controls) {
  controls_ = controls;

  ShowRunning(false);
  controls_.txtPosition->setText(SettingBox::NotReadText());
  controls_.labState->setText(QStringLiteral("n/a"));
  controls_.txtLevel->setText(SettingBox::NotReadText());
  lists::add(controls_.cmbMode, kCaptureModes);
  lists::add(controls_.cmbSpan, kCaptureSpans);
  lists::add(controls_.cmbPolarity, kCapturePolarities);
  // Each source's code goes into the item's tag, which UpdateParameters_Trigger reads back by list
  // position.
  for (const TriggerSourceEntry &source : kTriggerSources) {
    controls_.cmbTriggers->ListBoxCtrl()->AddWithTag(instrumentText(source.text),
                                                     QString::number(source.code));
  }
  for (kvComboBox *list :
       {controls_.cmbMode, controls_.cmbSpan, controls_.cmbPolarity, controls_.cmbTriggers}) {
    lists::showListEntry(list, 1);
  }
}

void clsCapture::ShowRunning(bool running) {
  controls_.butRunStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
  controls_.butRunStop->setTag(running ? QStringLiteral("S") : QString());
  controls_.butRunStop->setAccessibleName(running ? QStringLiteral("Stop capture")
                                                  : QStringLiteral("Start capture"));
}

// The mode is taken from the list here and captured by value, so the job carries a plain number
// and not the widget. Stopping leaves runMode_ at the last started mode.
void clsCapture::RunStop(std::int32_t DeviceID, bool IsStop) {
  if (IsStop) {
    session_.post([=](ApiSystem &api) { SetCaptureRunMode(api, DeviceID, kCaptureRunStopped); });
  } else {
    const std::int32_t mode = lists::position(controls_.cmbMode);
    session_.post([=](ApiSystem &api) { SetCaptureRunMode(api, DeviceID, mode); });
    // Later status lines are worded with this mode by CaptureStateText.
    runMode_ = mode;
    controls_.labState->setText(QString());
  }
  ShowRunning(!IsStop);
}

void clsCapture::UpdateParameters(std::int32_t DeviceID) {
  // Position 0 means no entry is selected.
  if (lists::position(controls_.cmbSpan) == 0) {
    return; // no span chosen: a length of 0 is no capture at all
  }
  // The length comes from the span's text, not from its position.
  const double seconds = CaptureSpanSeconds(instrumentBytes(controls_.cmbSpan->Text()));
  session_.post([=](ApiSystem &api) { SetCaptureLength(api, DeviceID, seconds); });
}

void clsCapture::UpdateParameters_Trigger(std::int32_t DeviceID) {
  if (!SettingBox::AllShowValues({controls_.txtPosition, controls_.txtLevel})) {
    return;
  }
  const double position = valueOf(controls_.txtPosition);
  // Stays 1 when no source is selected (position 0). The item's tag is parsed with toInt, which
  // gives 0 for a tag that is not a number.
  std::int32_t source = 1;
  if (const int p = lists::position(controls_.cmbTriggers); p > 0) {
    source = controls_.cmbTriggers->ListBoxCtrl()->Item(p)->Tag().toInt();
  }
  const double level = valueOf(controls_.txtLevel);
  // Only position 1 counts as rising, so position 2 or no selection is sent as falling.
  const bool rising = lists::position(controls_.cmbPolarity) == 1;
  // All four setters run in one job, in this order.
  session_.post([=](ApiSystem &api) {
    SetCaptureTriggerPosition(api, DeviceID, position);
    SetCaptureTriggerSource(api, DeviceID, source);
    SetCaptureTriggerLevel(api, DeviceID, level);
    SetCaptureTriggerPolarity(api, DeviceID, rising);
  });
}

void clsCapture::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  // The read and the display both happen now, on the calling thread.
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadCapture(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsCapture::ShowRefresh(const CaptureSnapshot &read) {
  // After a failed status read, the label keeps its text, but the button checks below treat the
  // capture as stopped.
  std::int32_t state = kCaptureStateStopped; // a failed read leaves the label as it was
  if (read.statusRead) {
    state = read.state;
    controls_.labState->setText(instrumentText(CaptureStateText(read.captureNumber, read.state, runMode_)));
  }
  // Without the settings part, which only settings refreshes carry, only the label changes.
  if (!read.settings) {
    return;
  }
  // This first check has no run mode yet; the second one, after the trigger read, passes the
  // reported mode.
  if (CaptureShowsStopped(state, std::nullopt)) {
    ShowRunning(false);
  }
  // The settings this program relies on were put back by the read; the span follows the length.
  if (read.settingsRead) {
    // A length with no matching span entry leaves the span list where it was.
    if (const auto span = CaptureSpanPosition(read.length)) {
      lists::selectPosition(controls_.cmbSpan, *span);
    }
  }
  if (!read.triggerRead) {
    return;
  }
  // The reported mode is kept even when it is 0, but the list only moves for positive modes,
  // because its positions start at 1.
  runMode_ = read.runMode;
  if (read.runMode > 0) {
    lists::selectPosition(controls_.cmbMode, read.runMode);
  }
  if (CaptureShowsStopped(state, read.runMode)) {
    ShowRunning(false);
  }
  ShowUnlessEdited(controls_.txtPosition, read.position, "0.000");
  ShowUnlessEdited(controls_.txtLevel, read.level, "0.000");
  if (const auto entry = TriggerSourcePosition(read.source)) {
    lists::selectPosition(controls_.cmbTriggers, *entry);
  }
  // Written in the same way UpdateParameters_Trigger reads it back: 1 for rising, 2 for falling.
  lists::selectPosition(controls_.cmbPolarity, read.rising ? 1 : 2);
}

// List positions are written even when they are 0. Decimals are the box's own text as bytes, not a
// reparsed number.
void clsCapture::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("ModeIndex", lists::position(controls_.cmbMode));
  block.ListPosition("SpanIndex", lists::position(controls_.cmbSpan));
  // A box that never held a value leaves its key out of the file.
  if (controls_.txtPosition->ShowsValue()) {
    block.Decimal("Position", instrumentBytes(controls_.txtPosition->text()));
  }
  block.ListPosition("TrigSource", lists::position(controls_.cmbTriggers));
  if (controls_.txtLevel->ShowsValue()) {
    block.Decimal("TrigLevel", instrumentBytes(controls_.txtLevel->text()));
  }
  block.ListPosition("TrigEdge", lists::position(controls_.cmbPolarity));
}

// Every control is loaded before anything is sent. Each send then skips itself in its own cases:
// span position 0, or either trigger box still showing "n/a".
void clsCapture::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  loadList(controls_.cmbMode, block, "ModeIndex");
  loadList(controls_.cmbSpan, block, "SpanIndex");
  loadValue(controls_.txtPosition, block, "Position");
  loadList(controls_.cmbTriggers, block, "TrigSource");
  loadValue(controls_.txtLevel, block, "TrigLevel");
  loadList(controls_.cmbPolarity, block, "TrigEdge");
  UpdateParameters(DeviceID);
  UpdateParameters_Trigger(DeviceID);
}

} // namespace kv
