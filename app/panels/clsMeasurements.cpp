#include "app/panels/clsMeasurements.h"

#include "app/protocol/modApiSystem.h"
#include "app/registers/MeasurementReadings.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"

namespace kv {

namespace {

constexpr int kVoltage = 0;
constexpr int kCurrent = 1;
constexpr int kImpedance = 2;

QString qs(const std::string &text) { return QString::fromStdString(text); }

std::string boxText(const SettingBox *box) { return box ? box->text().toStdString() : std::string(); }

void setUnlessEdited(SettingBox *box, double value, const char *pattern) {
  if (box != nullptr && !box->IsBeingEdited()) {
    box->setText(qs(displayNumberText(value, pattern)));
  }
}

void setLabel(kvLabel *label, const std::string &text) {
  if (label != nullptr) {
    label->setText(qs(text));
  }
}

} // namespace

clsMeasurements::clsMeasurements(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsMeasurements::Init_LevelMeters(int Index, kvLevelMeter *ctrlLevelMeter_DC, kvLevelMeter *ctrlLevelMeter_AC) {
  if (Index != kVoltage && Index != kCurrent) {
    return;
  }
  panels::clsLevelMeterPair &pair = pairs_[static_cast<std::size_t>(Index)];
  // The instrument keeps the dc minimum and maximum; the ac ones are ours.
  pair.Init(ctrlLevelMeter_DC, ctrlLevelMeter_AC, false, true);
  for (int slot = 0; slot < 2; ++slot) {
    const measure::MeterScale s = Index == kVoltage ? measure::voltageScale(slot) : measure::currentScale(slot, false);
    pair.SetScale(slot, s.minimum, s.maximum, s.majorDivision, s.units);
    double zero = 0.0;
    pair.SetReadings(slot, zero, 0.0, 0.0, 0, false);
  }
}

void clsMeasurements::Init_ImpedanceReadings(kvLabel *ctrlRes, kvLabel *ctrlImp, kvLabel *ctrlPha, kvLabel *ctrlRLC) {
  labResistance_ = ctrlRes;
  labImpedance_ = ctrlImp;
  labPhase_ = ctrlPha;
  labSeriesCircuit_ = ctrlRLC;
  averageImpedance_ = false;
  megohms_ = false;
}

void clsMeasurements::Init_Parameters(SettingBox *txtMinIntTime, SettingBox *txtMinIntCycles,
                                      SettingBox *txtAveragingLength, kvLabel *labIntTime,
                                      kvCheckBox *chkLowCurrentRange) {
  txtMinIntTime_ = txtMinIntTime;
  txtMinIntCycles_ = txtMinIntCycles;
  txtAveragingLength_ = txtAveragingLength;
  labIntTime_ = labIntTime;
  chkLowCurrentRange_ = chkLowCurrentRange;
  for (SettingBox *box : {txtMinIntTime_, txtMinIntCycles_, txtAveragingLength_}) {
    if (box != nullptr) {
      box->setText(QStringLiteral("n/a"));
    }
  }
  setLabel(labIntTime_, "n/a");
}

void clsMeasurements::ShowMinMax(int Index, bool IsMinMaxShown) {
  if (Index == kVoltage || Index == kCurrent) {
    pairs_[static_cast<std::size_t>(Index)].setShowMinMax(IsMinMaxShown);
  }
}

void clsMeasurements::UseAverages(int Index, bool IsAverageUsed) {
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

void clsMeasurements::applyCurrentScales(bool lowRange) {
  for (int slot = 0; slot < 2; ++slot) {
    const measure::MeterScale s = measure::currentScale(slot, lowRange);
    pairs_[kCurrent].SetScale(slot, s.minimum, s.maximum, s.majorDivision, s.units);
  }
}

void clsMeasurements::SetMeasurementRange(std::int32_t DeviceID, int Index, int RangeSelection) {
  if (Index != kCurrent) {
    return;
  }
  const bool low = RangeSelection != 0;
  applyCurrentScales(low);
  SetLowCurrentRange(api_, DeviceID, low);
  megohms_ = low;
}

void clsMeasurements::ResetMinMax(std::int32_t DeviceID, int Index) {
  if (Index != kVoltage && Index != kCurrent) {
    return;
  }
  pairs_[static_cast<std::size_t>(Index)].ClearMinMax();
  ResetDeviceMinMax(api_, DeviceID, Index == kVoltage, Index == kCurrent, false);
}

void clsMeasurements::UpdateParameters(std::int32_t DeviceID) {
  SetMeasurementSettings(api_, DeviceID, TextToDouble(boxText(txtMinIntTime_)), TextToLong(boxText(txtMinIntCycles_)),
                         TextToLong(boxText(txtAveragingLength_)));
}

void clsMeasurements::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate, bool IsIncreasedDisplayResolution,
                              double GeneratorFreq, bool IsSineWaveShape) {
  MeterReadings shown;
  // 1. and 2. Failed reads leave the zeros the accessors start from, so a
  // lost connection lets every meter fall to zero.
  double first = 0, dcMin = 0, dcMax = 0;
  std::int32_t flags = 0;
  double voltageDc = 0, voltageAc = 0;
  shown.complete &=
      ReadVoltage(api_, DeviceID, averageVoltage_, first, dcMin, dcMax, voltageDc, voltageAc, flags) == 0;
  pairs_[kVoltage].SetReadings(0, voltageDc, dcMin, dcMax, flags, IsIncreasedDisplayResolution);
  pairs_[kVoltage].SetReadings(1, voltageAc, 0.0, 0.0, flags, IsIncreasedDisplayResolution);
  shown.voltageFlags = flags;

  double currentDc = 0, currentAc = 0;
  shown.complete &=
      ReadCurrent(api_, DeviceID, averageCurrent_, first, dcMin, dcMax, currentDc, currentAc, flags) == 0;
  pairs_[kCurrent].SetReadings(0, currentDc, dcMin, dcMax, flags, IsIncreasedDisplayResolution);
  pairs_[kCurrent].SetReadings(1, currentAc, 0.0, 0.0, flags, IsIncreasedDisplayResolution);
  shown.currentFlags = flags;
  // The units the current meters had for this reading (the settings refresh
  // below may change them for the next).
  shown.currentInMicroamps = lowRangeReported_;

  // 3. to 5.
  showImpedance(DeviceID, IsIncreasedDisplayResolution, GeneratorFreq, IsSineWaveShape, shown);

  // 6.
  if (IsSettingsUpdate) {
    refreshSettings(DeviceID);
  }

  // 7. The values as the meters show them, pinned ones included.
  emit Measurements(voltageDc, voltageAc, QStringLiteral("V"), currentDc, currentAc,
                    lowRangeReported_ ? QStringLiteral("uA") : QStringLiteral("mA"));
  shown.voltageDc = voltageDc;
  shown.voltageRms = voltageAc;
  shown.currentDc = currentDc;
  shown.currentRms = currentAc;
  emit Readings(shown);
}

void clsMeasurements::showImpedance(std::int32_t DeviceID, bool IsIncreasedDisplayResolution, double GeneratorFreq,
                                    bool IsSineWaveShape, MeterReadings &shown) {
  const measure::ReadingFormats formats = measure::readingFormats(IsIncreasedDisplayResolution, megohms_);
  shown.ohmsPerUnit = formats.ohmsPerUnit;

  double dc = 0, averagedDc = 0;
  std::int32_t resistanceFlags = 0;
  shown.complete &= ReadResistance(api_, DeviceID, dc, averagedDc, resistanceFlags) == 0;
  shown.resistance = averageImpedance_ ? averagedDc : dc;
  shown.resistanceFlags = resistanceFlags;
  if (const auto text =
          measure::valueReadingText(averageImpedance_ ? averagedDc : dc, resistanceFlags, formats)) {
    setLabel(labResistance_, *text);
  }

  double magnitude = 0, phase = 0, averagedMagnitude = 0, averagedPhase = 0;
  std::int32_t magnitudeFlags = 0, phaseFlags = 0;
  shown.complete &= ReadImpedance(api_, DeviceID, magnitude, phase, averagedMagnitude, averagedPhase, magnitudeFlags,
                                  phaseFlags) == 0;
  if (averageImpedance_) {
    magnitude = averagedMagnitude;
    phase = averagedPhase;
  }
  shown.impedance = magnitude;
  shown.impedanceFlags = magnitudeFlags;
  if (const auto texts = measure::impedanceTexts(magnitude, phase, magnitudeFlags, phaseFlags, IsSineWaveShape,
                                                 GeneratorFreq, formats)) {
    setLabel(labImpedance_, texts->magnitude);
    setLabel(labPhase_, texts->phase);
    setLabel(labSeriesCircuit_, texts->seriesCircuit);
  }
}

void clsMeasurements::refreshSettings(std::int32_t DeviceID) {
  double minIntegrationMs = 0, integrationMsInUse = 0;
  std::int32_t minCycles = 0, averagingLength = 0, lowRange = 0;
  if (GetMeasurementSettings(api_, DeviceID, minIntegrationMs, minCycles, averagingLength, integrationMsInUse,
                             lowRange) != 0) {
    return;
  }
  setUnlessEdited(txtMinIntTime_, minIntegrationMs, "0.0");
  setUnlessEdited(txtMinIntCycles_, minCycles, "0");
  setUnlessEdited(txtAveragingLength_, averagingLength, "0");
  setLabel(labIntTime_, displayNumberText(integrationMsInUse, "0.0"));
  const bool low = lowRange != 0;
  if (chkLowCurrentRange_ != nullptr) {
    chkLowCurrentRange_->setChecked(low);
  }
  if (low != lowRangeReported_) {
    ResetMinMax(DeviceID, kCurrent);
    SetMeasurementRange(DeviceID, kCurrent, low ? 1 : 0);
    lowRangeReported_ = low;
    emit CurrentRangeChange(low);
  }
}

void clsMeasurements::File_Save(SettingsBlockOut &block) const {
  block.Decimal("MinIntTime", boxText(txtMinIntTime_));
  block.Decimal("MinIntCycles", boxText(txtMinIntCycles_));
  block.Decimal("AveLength", boxText(txtAveragingLength_));
  block.Flag("IsLowRange", chkLowCurrentRange_ != nullptr && chkLowCurrentRange_->Checked());
}

void clsMeasurements::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  const auto load = [&block](SettingBox *box, const char *key) {
    if (const auto value = block.number(key)) {
      setUnlessEdited(box, *value, "0.0");
    }
  };
  load(txtMinIntTime_, "MinIntTime");
  load(txtMinIntCycles_, "MinIntCycles");
  load(txtAveragingLength_, "AveLength");
  if (const auto low = block.flag("IsLowRange"); low && chkLowCurrentRange_ != nullptr) {
    chkLowCurrentRange_->setChecked(*low);
  }
  UpdateParameters(DeviceID);
  SetMeasurementRange(DeviceID, kCurrent,
                      chkLowCurrentRange_ != nullptr && chkLowCurrentRange_->Checked() ? 1 : 0);
}

} // namespace kv
