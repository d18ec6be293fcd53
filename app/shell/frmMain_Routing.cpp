// Which panel action each edit box, list, button and check box of the main
// window runs, in one table: a box runs its action when the user commits it,
// a list when its selection changes, a button or check box when clicked. The
// meter check boxes have a table of their own, as connecting and restoring
// the defaults apply them too.
#include "app/shell/frmMain.h"

#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"

#include <array>

namespace kv {

namespace {

// What meter check box i (chkMeters(i)) stands for.
struct MeterBox {
  enum Option { ShowMinMax, UseAverages, LowCurrentRange };
  Option option;
  int meter;              // clsMeasurements::kVoltage, kCurrent or kImpedance
  bool clearedByDefaults; // "Restore Default Settings" unchecks it
};

constexpr std::array<MeterBox, 6> kMeterBoxes = {{
    {MeterBox::ShowMinMax, clsMeasurements::kVoltage, true},
    {MeterBox::UseAverages, clsMeasurements::kVoltage, true},
    {MeterBox::ShowMinMax, clsMeasurements::kCurrent, true},
    {MeterBox::UseAverages, clsMeasurements::kCurrent, true},
    {MeterBox::LowCurrentRange, clsMeasurements::kCurrent, true},
    {MeterBox::UseAverages, clsMeasurements::kImpedance, false},
}};

} // namespace

static_assert(kMeterBoxes.size() == std::tuple_size_v<decltype(frmMain::chkMeters)>);

std::vector<frmMain::ControlRoute> frmMain::ControlRoutes() {
  // A panel action that needs only the connected device.
  const auto send = [this](auto &panel, auto action) -> ControlAction {
    return [this, &panel, action](int) { ((*panel).*action)(deviceId_); };
  };
  return {
      // the generator
      {txtSetting[0], send(generator_, &clsGenerator::UpdateFreqAndLevel)},  // frequency
      {txtSetting[1], send(generator_, &clsGenerator::UpdateFreqAndLevel)},  // ac level
      {txtSetting[2], send(generator_, &clsGenerator::UpdateFreqAndLevel)},  // dc offset
      {txtSetting[3], send(generator_, &clsGenerator::UpdateStartEndPhase)}, // end phase
      {txtSetting[4], send(generator_, &clsGenerator::UpdateStartEndPhase)}, // start phase
      {cmbSettings[1], nullptr}, // the level mode goes out with the frequency and level
      {cmbSettings[2], send(generator_, &clsGenerator::UpdateWaveshape)},
      {cmbSettings[3], send(generator_, &clsGenerator::UpdateStartEndPhase)}, // turn-off mode
      {cmbSettings[4], [this](int entry) { UpdateCadenceButtons(entry); }},
      {butRG[0], [this](int) { generator_->SetState(deviceId_, true); }},
      {butRG[1], [this](int) { generator_->SetState(deviceId_, false); }},
      {butRG[2], [this](int) { NewCadence(); }},
      {butRG[3], [this](int) { EditSelectedCadence(); }},
      {butRG[5], [this](int) { DeleteSelectedCadence(); }},
      // measurements
      {txtSetting[5], send(measurements_, &clsMeasurements::UpdateParameters)}, // minimum integration time
      {txtSetting[6], send(measurements_, &clsMeasurements::UpdateParameters)}, // minimum integration cycles
      {txtSetting[7], send(measurements_, &clsMeasurements::UpdateParameters)}, // averaging length
      {butMeters[0], [this](int) { measurements_->ResetMinMax(deviceId_, clsMeasurements::kVoltage); }},
      {butMeters[1], [this](int) { measurements_->ResetMinMax(deviceId_, clsMeasurements::kCurrent); }},
      {chkMeters[0], [this](int) { chkMeters_Click(0); }},
      {chkMeters[1], [this](int) { chkMeters_Click(1); }},
      {chkMeters[2], [this](int) { chkMeters_Click(2); }},
      {chkMeters[3], [this](int) { chkMeters_Click(3); }},
      {chkMeters[4], [this](int) { chkMeters_Click(4); }},
      {chkMeters[5], [this](int) { chkMeters_Click(5); }},
      // line state and off-hook detection
      {cmbSettings[0], [this](int entry) { lineState_->SetAction(deviceId_, entry - 1); }},
      {txtSetting[8], send(lineState_, &clsLineState::UpdateParameters)},  // current threshold
      {txtSetting[9], send(lineState_, &clsLineState::UpdateParameters)},  // current delay
      {txtSetting[10], send(lineState_, &clsLineState::UpdateParameters)}, // impedance threshold
      {txtSetting[11], send(lineState_, &clsLineState::UpdateParameters)}, // impedance delay
      {txtSetting[12], send(lineState_, &clsLineState::UpdateParameters)}, // blind time
      // digital and BNC inputs and outputs
      {cmbSettings[5], send(digitalIO_, &clsDigitalIO::UpdateDigitalOutputs)},               // output A
      {cmbSettings[6], send(digitalIO_, &clsDigitalIO::UpdateDigitalOutputs)},               // output B
      {cmbSettings[7], send(digitalIO_, &clsDigitalIO::UpdateDigitalOutputs)},               // output C
      {cmbSettings[8], [this](int) { digitalIO_->UpdateDigitalInputs(deviceId_, true); }},   // input A start
      {cmbSettings[9], [this](int) { digitalIO_->UpdateDigitalInputs(deviceId_, true); }},   // input A stop
      {cmbSettings[10], [this](int) { digitalIO_->UpdateDigitalInputs(deviceId_, false); }}, // input B start
      {cmbSettings[11], [this](int) { digitalIO_->UpdateDigitalInputs(deviceId_, false); }}, // input B stop
      {cmbSettings[12], send(digitalIO_, &clsDigitalIO::UpdateBncMode)}, // BNC output mode
      {cmbSettings[13], send(digitalIO_, &clsDigitalIO::UpdateBncMode)}, // BNC input mode
      {txtSetting[13], send(digitalIO_, &clsDigitalIO::UpdateBncGains)}, // BNC output gain
      {txtSetting[14], send(digitalIO_, &clsDigitalIO::UpdateBncGains)}, // BNC input gain
      // terminal configuration
      {cmbConfig[0], send(terminals_, &clsTerminals::UpdateResistance)},
      {chkConfig[0], send(terminals_, &clsTerminals::UpdateSwitch)},
      {chkConfig[1], send(terminals_, &clsTerminals::UpdateSwitch)},
      {chkConfig[2], send(terminals_, &clsTerminals::UpdateSwitch)},
      {chkConfig[3], send(terminals_, &clsTerminals::UpdateSwitch)},
      {chkConfig[4], send(terminals_, &clsTerminals::UpdateSwitch)},
      {chkConfig[5], send(terminals_, &clsTerminals::UpdateSwitch)},
      // The terminal page's generator button: on when its tag holds a non-zero number.
      {butRG[4], [this](int) { generator_->SetState(deviceId_, butRG[4]->Tag().toInt() != 0); }},
      // capture
      {cmbCaptures[0], send(capture_, &clsCapture::UpdateParameters)},         // mode
      {cmbCaptures[1], send(capture_, &clsCapture::UpdateParameters)},         // span
      {cmbCaptures[2], send(capture_, &clsCapture::UpdateParameters_Trigger)}, // trigger polarity
      {cmbCaptures[3], send(capture_, &clsCapture::UpdateParameters_Trigger)}, // trigger source
      {txtSetting[15], send(capture_, &clsCapture::UpdateParameters_Trigger)}, // trigger position
      {txtSetting[16], send(capture_, &clsCapture::UpdateParameters_Trigger)}, // trigger level
      {butCapture[0], [this](int) { capture_->RunStop(deviceId_, !butCapture[0]->Tag().isEmpty()); }},
  };
}

void frmMain::Route(const QObject *control, int listIndex) {
  for (const ControlRoute &route : routes_) {
    if (route.control == control) {
      if (route.action) {
        route.action(listIndex);
      }
      return;
    }
  }
}

void frmMain::ConnectRoutes() {
  routes_ = ControlRoutes();
  for (const ControlRoute &route : routes_) {
    if (auto *button = qobject_cast<kvCommandButton *>(route.control)) {
      connect(button, &kvCommandButton::Click, this, [this, button] { Route(button, 0); });
    } else if (auto *box = qobject_cast<kvCheckBox *>(route.control)) {
      connect(box, &kvCheckBox::Click, this, [this, box] { Route(box, 0); });
    }
  }
}

void frmMain::ApplyMeterBox(int index) {
  const MeterBox &box = kMeterBoxes[static_cast<std::size_t>(index)];
  const bool on = chkMeters[static_cast<std::size_t>(index)]->Checked();
  switch (box.option) {
  case MeterBox::ShowMinMax:
    measurements_->ShowMinMax(box.meter, on);
    break;
  case MeterBox::UseAverages:
    measurements_->UseAverages(box.meter, on);
    break;
  case MeterBox::LowCurrentRange:
    measurements_->SetMeasurementRange(deviceId_, box.meter, on ? 1 : 0);
    break;
  }
}

void frmMain::chkMeters_Click(int index) {
  if (index < 0 || index >= static_cast<int>(kMeterBoxes.size())) {
    return;
  }
  ApplyMeterBox(index);
  // Readings of the other range are no measure for this one's minimum and maximum.
  const MeterBox &box = kMeterBoxes[static_cast<std::size_t>(index)];
  if (box.option == MeterBox::LowCurrentRange) {
    measurements_->ResetMinMax(deviceId_, box.meter);
  }
}

void frmMain::ApplyMeterOptions() {
  // A newly connected instrument: the voltage, then the current meters start
  // a fresh minimum and maximum and take their boxes as they stand (each
  // meter's averaging before its markers), the current range last.
  measurements_->ResetMinMax(deviceId_, clsMeasurements::kVoltage);
  ApplyMeterBox(1);
  ApplyMeterBox(0);
  measurements_->ResetMinMax(deviceId_, clsMeasurements::kCurrent);
  ApplyMeterBox(3);
  ApplyMeterBox(2);
  ApplyMeterBox(4);
}

void frmMain::ClearMeterBoxesForDefaults() {
  for (int i = 0; i < static_cast<int>(kMeterBoxes.size()); ++i) {
    if (kMeterBoxes[static_cast<std::size_t>(i)].clearedByDefaults) {
      chkMeters[static_cast<std::size_t>(i)]->setChecked(false);
      chkMeters_Click(i);
    }
  }
}

} // namespace kv
