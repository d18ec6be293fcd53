/*
 * Drives the measurement panel: a dc and an ac level meter for each of voltage and current, the
 * impedance labels and the three measurement settings boxes. User actions change the display at
 * once and post the matching instrument call to the session, which runs it later with its values
 * copied. Refresh holds the session, reads a snapshot with ReadMeasurements using ReadInput, and
 * hands it to ShowRefresh; ShowRefresh also takes snapshots read on the session's thread.
 * ShowRefresh fills the meters and labels, applies the settings part only when the snapshot
 * carries one, and emits Measurements and Readings. lowRangeReported_ changes only when a settings
 * read reports a range change, while megohms_ and the current scales follow every range shown.
 */
#include "app/panels/clsMeasurements.h"

#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/MeasurementReadings.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <utility>

namespace kv {

namespace {

// A null box gives an empty string; otherwise the box text is converted to the instrument's byte
// encoding before it is parsed or saved.
std::string boxText(const SettingBox *box) { return box ? instrumentBytes(box->text()) : std::string(); }

// Null labels are skipped, so control pointers left unset in the structs do no harm.
void setLabel(kvLabel *label, const std::string &text) {
  if (label != nullptr) {
    label->setText(instrumentText(text));
  }
}

} // namespace

clsMeasurements::clsMeasurements(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

// Only voltage (0) and current (1) have meter pairs; any other Index, kImpedance (2) included,
// returns here because it would index past pairs_.
void clsMeasurements::Init_LevelMeters(int Index, const LevelMeters &controls) {
  if (Index != kVoltage && Index != kCurrent) {
    return;
  }
  panels::clsLevelMeterPair &pair = pairs_[static_cast<std::size_t>(Index)];
  // The instrument keeps the dc minimum and maximum; the ac ones are ours.
  pair.Init(controls.ctrlLevelMeter_DC, controls.ctrlLevelMeter_AC, false, true);
  // Slot 0 is the dc meter and slot 1 the ac meter, in the order given to Init; the current meters
  // start on the normal range's scale (false).
  for (int slot = 0; slot < 2; ++slot) {
    const measure::MeterScale s = Index == kVoltage ? measure::voltageScale(slot) : measure::currentScale(slot, false);
    pair.SetScale(slot, s.minimum, s.maximum, s.majorDivision, s.units);
    // SetReadings takes the reading as a variable it may change (ShowRefresh relies on this for
    // pinned readings), so a named zero is passed rather than a literal.
    double zero = 0.0;
    pair.SetReadings(slot, zero, 0.0, 0.0, 0, false);
  }
}

void clsMeasurements::Init_ImpedanceReadings(const ImpedanceReadings &controls) {
  impedance_ = controls;
  // Rebinding the labels turns impedance averaging and megohm display off; the voltage and current
  // averaging flags are kept.
  averageImpedance_ = false;
  megohms_ = false;
}

void clsMeasurements::Init_Parameters(const Parameters &controls) {
  parameters_ = controls;
  for (SettingBox *box :
       {parameters_.txtMinIntTime, parameters_.txtMinIntCycles, parameters_.txtAveragingLength}) {
    if (box != nullptr) {
      // The boxes show the not-read text until a settings refresh or a file load fills them, and
      // UpdateParameters sends nothing while any of them still does.
      box->setText(SettingBox::NotReadText());
    }
  }
  setLabel(parameters_.labIntTime, "n/a");
}

void clsMeasurements::ShowMinMax(int Index, bool IsMinMaxShown) {
  // Impedance (2) has no meters, so min/max display applies only to the two pairs.
  if (Index == kVoltage || Index == kCurrent) {
    pairs_[static_cast<std::size_t>(Index)].setShowMinMax(IsMinMaxShown);
  }
}

void clsMeasurements::UseAverages(int Index, bool IsAverageUsed) {
  // The voltage and current flags reach the read through ReadInput; the impedance flag picks
  // averaged values in showImpedance. Other indexes change nothing.
  switch (Index) {
  case kVoltage:
    averageVoltage_ = IsAverageUsed;
    break;
  case kCurrent:
    averageCurrent_ = IsAverageUsed;
    break;
  case kImpedance:
    averageImpedance_ = IsAverageUsed;
    break;
  default:
    break;
  }
}

bool clsMeasurements::AveragesUsed(int Index) const {
  switch (Index) {
  case kVoltage:
    return averageVoltage_;
  case kCurrent:
    return averageCurrent_;
  case kImpedance:
    return averageImpedance_;
  default:
    return false;
  }
}

// Only the current meters rescale with the range; the voltage scales are set once in
// Init_LevelMeters.
void clsMeasurements::applyCurrentScales(bool lowRange) {
  for (int slot = 0; slot < 2; ++slot) {
    const measure::MeterScale s = measure::currentScale(slot, lowRange);
    pairs_[kCurrent].SetScale(slot, s.minimum, s.maximum, s.majorDivision, s.units);
  }
}

void clsMeasurements::showRange(bool lowRange) {
  applyCurrentScales(lowRange);
  // megohms_ follows the shown range, so from the next refresh on, resistances in the low range
  // are formatted in megohms.
  megohms_ = lowRange;
}

void clsMeasurements::SetMeasurementRange(std::int32_t DeviceID, int Index, int RangeSelection) {
  if (Index != kCurrent) {
    return;
  }
  // Any nonzero RangeSelection means the low range, e.g. 1 from File_Load. The meters and units
  // change now, but lowRangeReported_ and the min/max stay until a settings refresh reports the
  // change.
  const bool low = RangeSelection != 0;
  showRange(low);
  session_.post([=](ApiSystem &api) { SetLowCurrentRange(api, DeviceID, low); });
}

void clsMeasurements::ResetMinMax(std::int32_t DeviceID, int Index) {
  if (Index != kVoltage && Index != kCurrent) {
    return;
  }
  // The shown min/max clear at once; the posted call then resets the instrument's min/max for only
  // the chosen quantity, e.g. Index 0 sends voltage true and current false. The third flag is
  // always false here.
  pairs_[static_cast<std::size_t>(Index)].ClearMinMax();
  session_.post(
      [=](ApiSystem &api) { ResetDeviceMinMax(api, DeviceID, Index == kVoltage, Index == kCurrent, false); });
}

void clsMeasurements::UpdateParameters(std::int32_t DeviceID) {
  // Nothing is sent unless all three boxes show values, so a box still showing the not-read text
  // never produces a partial set.
  if (!SettingBox::AllShowValues(
          {parameters_.txtMinIntTime, parameters_.txtMinIntCycles, parameters_.txtAveragingLength})) {
    return;
  }
  const double minIntegrationMs = TextToDouble(boxText(parameters_.txtMinIntTime));
  const auto minCycles = TextToLong(boxText(parameters_.txtMinIntCycles));
  const auto averagingLength = TextToLong(boxText(parameters_.txtAveragingLength));
  session_.post([=](ApiSystem &api) {
    SetMeasurementSettings(api, DeviceID, minIntegrationMs, minCycles, averagingLength);
  });
}

MeasurementsReadInput clsMeasurements::ReadInput() const {
  // Copies the three flags the read needs, so the read itself does not have to touch this panel.
  MeasurementsReadInput input;
  input.averageVoltage = averageVoltage_;
  input.averageCurrent = averageCurrent_;
  input.lowRangeReported = lowRangeReported_;
  return input;
}

void clsMeasurements::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate, bool IsIncreasedDisplayResolution,
                              double GeneratorFreq, bool IsSineWaveShape) {
  // The hold keeps the session for the read; the snapshot is then shown within the same call.
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadMeasurements(hold.api(), DeviceID, IsSettingsUpdate, ReadInput()), IsIncreasedDisplayResolution,
              GeneratorFreq, IsSineWaveShape);
}

void clsMeasurements::ShowRefresh(const MeasurementsSnapshot &read, bool IsIncreasedDisplayResolution,
                                  double GeneratorFreq, bool IsSineWaveShape) {
  MeterReadings shown;
  // Failed reads leave the zeros the accessors start from, so a lost
  // connection lets every meter fall to zero.
  // The meters pin a reading outside their scale in place.
  const auto showMeter = [this, IsIncreasedDisplayResolution](int index, const MeterRead &meter, double &dc,
                                                               double &ac) {
    dc = meter.dc;
    ac = meter.ac;
    pairs_[static_cast<std::size_t>(index)].SetReadings(0, dc, meter.dcMin, meter.dcMax, meter.flags,
                                                       IsIncreasedDisplayResolution);
    pairs_[static_cast<std::size_t>(index)].SetReadings(1, ac, 0.0, 0.0, meter.flags, IsIncreasedDisplayResolution);
  };
  double voltageDc = 0, voltageAc = 0, currentDc = 0, currentAc = 0;
  showMeter(kVoltage, read.voltage, voltageDc, voltageAc);
  // Each &= clears complete when that part of the read failed, so one failed read marks the whole
  // set of readings incomplete.
  shown.complete &= read.voltage.read;
  shown.voltageFlags = read.voltage.flags;
  showMeter(kCurrent, read.current, currentDc, currentAc);
  shown.complete &= read.current.read;
  shown.currentFlags = read.current.flags;
  // The units the current meters had for this reading (the settings shown
  // below may change them for the next).
  shown.currentInMicroamps = lowRangeReported_;

  showImpedance(read, IsIncreasedDisplayResolution, GeneratorFreq, IsSineWaveShape, shown);

  // The settings part is only present on settings refreshes; other refreshes leave the boxes and
  // range alone.
  if (read.settings) {
    showSettings(read);
  }

  // The values as the meters show them, pinned ones included.
  emit Measurements(voltageDc, voltageAc, QStringLiteral("V"), currentDc, currentAc,
                    lowRangeReported_ ? QStringLiteral("uA") : QStringLiteral("mA"));
  // showMeter has written back any pinned value, so these locals match what the meters show.
  shown.voltageDc = voltageDc;
  shown.voltageRms = voltageAc;
  shown.currentDc = currentDc;
  shown.currentRms = currentAc;
  emit Readings(shown);
}

void clsMeasurements::showImpedance(const MeasurementsSnapshot &read, bool IsIncreasedDisplayResolution,
                                    double GeneratorFreq, bool IsSineWaveShape, MeterReadings &shown) {
  // The formats depend on the display resolution and on megohms_, so a low-range refresh formats
  // resistances in megohms; ohmsPerUnit passes that scale on with the readings.
  const measure::ReadingFormats formats = measure::readingFormats(IsIncreasedDisplayResolution, megohms_);
  shown.ohmsPerUnit = formats.ohmsPerUnit;

  shown.complete &= read.resistanceRead;
  // With averaging on, the averaged resistance is shown and recorded instead of the instantaneous
  // one; the same choice is made below for magnitude and phase.
  const double resistance = averageImpedance_ ? read.averagedResistance : read.resistance;
  shown.resistance = resistance;
  shown.resistanceFlags = read.resistanceFlags;
  // When no text comes back, the label keeps the text it had.
  if (const auto text = measure::valueReadingText(resistance, read.resistanceFlags, formats)) {
    setLabel(impedance_.labResistance, *text);
  }

  shown.complete &= read.impedanceRead;
  const double magnitude = averageImpedance_ ? read.averagedMagnitude : read.magnitude;
  const double phase = averageImpedance_ ? read.averagedPhase : read.phase;
  shown.impedance = magnitude;
  shown.impedanceFlags = read.magnitudeFlags;
  // The phase and series circuit texts also depend on the wave shape and generator frequency; all
  // three labels change together or not at all.
  if (const auto texts = measure::impedanceTexts(magnitude, phase, read.magnitudeFlags, read.phaseFlags,
                                                 IsSineWaveShape, GeneratorFreq, formats)) {
    setLabel(impedance_.labImpedance, texts->magnitude);
    setLabel(impedance_.labPhase, texts->phase);
    setLabel(impedance_.labSeriesCircuit, texts->seriesCircuit);
  }
}

void clsMeasurements::showSettings(const MeasurementsSnapshot &read) {
  // A settings refresh whose settings read failed leaves the boxes, the range check box and the
  // meters as they were.
  if (!read.settingsRead) {
    return;
  }
  ShowUnlessEdited(parameters_.txtMinIntTime, read.minIntegrationMs, "0.0");
  ShowUnlessEdited(parameters_.txtMinIntCycles, read.minCycles, "0");
  ShowUnlessEdited(parameters_.txtAveragingLength, read.averagingLength, "0");
  setLabel(parameters_.labIntTime, displayNumberText(read.integrationMsInUse, "0.0"));
  // The check box follows the instrument's range on every successful settings read, even without a
  // change.
  if (parameters_.chkLowCurrentRange != nullptr) {
    parameters_.chkLowCurrentRange->setChecked(read.lowRange);
  }
  // Order matters: the meters and lowRangeReported_ take the new range before the signal, so
  // receivers that call IsLowCurrentRange see it.
  if (read.rangeChanged) {
    // The read has reset the instrument's current min/max and set the range again.
    pairs_[kCurrent].ClearMinMax();
    showRange(read.lowRange);
    lowRangeReported_ = read.lowRange;
    emit CurrentRangeChange(read.lowRange);
  }
}

void clsMeasurements::File_Save(SettingsBlockOut &block) const {
  // A box that never held a value leaves its key out of the file.
  for (const auto &[key, box] : {std::pair{"MinIntTime", parameters_.txtMinIntTime},
                                 std::pair{"MinIntCycles", parameters_.txtMinIntCycles},
                                 std::pair{"AveLength", parameters_.txtAveragingLength}}) {
    if (box != nullptr && box->ShowsValue()) {
      block.Decimal(key, boxText(box));
    }
  }
  // With no check box, the file records the normal range.
  block.Flag("IsLowRange",
             parameters_.chkLowCurrentRange != nullptr && parameters_.chkLowCurrentRange->Checked());
}

// Keys missing from the block leave their boxes as they are; all three values are shown with the
// "0.0" format. The settings and the range are then sent, so the instrument follows the file, but
// UpdateParameters still sends nothing if a box shows the not-read text.
void clsMeasurements::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  const auto load = [&block](SettingBox *box, const char *key) {
    if (const auto value = block.number(key)) {
      ShowUnlessEdited(box, *value, "0.0");
    }
  };
  load(parameters_.txtMinIntTime, "MinIntTime");
  load(parameters_.txtMinIntCycles, "MinIntCycles");
  load(parameters_.txtAveragingLength, "AveLength");
  if (const auto low = block.flag("IsLowRange"); low && parameters_.chkLowCurrentRange != nullptr) {
    parameters_.chkLowCurrentRange->setChecked(*low);
  }
  UpdateParameters(DeviceID);
  // With no check box, the normal range (0) is sent.
  SetMeasurementRange(
      DeviceID, kCurrent,
      parameters_.chkLowCurrentRange != nullptr && parameters_.chkLowCurrentRange->Checked() ? 1 : 0);
}

} // namespace kv
