// The measurement panel: the four level meters of line voltage and loop
// current, the load impedance readings and the measurement settings.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/panels/clsLevelMeterPair.h"
#include "app/settings/SettingsBlock.h"
#include "app/trend/TrendReading.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

namespace kv {

class InstrumentSession;
struct MeasurementsReadInput;
struct MeasurementsSnapshot;

class clsMeasurements : public QObject {
  Q_OBJECT
public:
  explicit clsMeasurements(InstrumentSession &session, QObject *parent = nullptr);

  // The quantities an Index names.
  static constexpr int kVoltage = 0;
  static constexpr int kCurrent = 1;
  static constexpr int kImpedance = 2;

  struct LevelMeters {
    kvLevelMeter *ctrlLevelMeter_DC = nullptr;
    kvLevelMeter *ctrlLevelMeter_AC = nullptr;
  };
  // Index: the voltage (0) or current (1) meters.
  void Init_LevelMeters(int Index, const LevelMeters &controls);

  struct ImpedanceReadings {
    kvLabel *labResistance = nullptr;
    kvLabel *labImpedance = nullptr;
    kvLabel *labPhase = nullptr;
    kvLabel *labSeriesCircuit = nullptr;
  };
  void Init_ImpedanceReadings(const ImpedanceReadings &controls);

  struct Parameters {
    SettingBox *txtMinIntTime = nullptr;
    SettingBox *txtMinIntCycles = nullptr;
    SettingBox *txtAveragingLength = nullptr;
    kvLabel *labIntTime = nullptr;
    kvCheckBox *chkLowCurrentRange = nullptr;
  };
  void Init_Parameters(const Parameters &controls);

  void ShowMinMax(int Index, bool IsMinMaxShown);
  void UseAverages(int Index, bool IsAverageUsed);
  void SetMeasurementRange(std::int32_t DeviceID, int Index, int RangeSelection);
  void ResetMinMax(std::int32_t DeviceID, int Index);
  void UpdateParameters(std::int32_t DeviceID);
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate, bool IsIncreasedDisplayResolution, double GeneratorFreq,
               bool IsSineWaveShape);
  // What the read on the session's thread needs of this panel.
  MeasurementsReadInput ReadInput() const;
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const MeasurementsSnapshot &read, bool IsIncreasedDisplayResolution, double GeneratorFreq,
                   bool IsSineWaveShape);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

  // For tests: the meter pair of voltage (0) or current (1), and the range
  // the instrument last reported.
  const panels::clsLevelMeterPair &meterPair(int Index) const { return pairs_[static_cast<std::size_t>(Index)]; }
  bool IsLowCurrentRange() const { return lowRangeReported_; }
  // For tests: whether voltage (0), current (1) or impedance (2) readings are averaged.
  bool AveragesUsed(int Index) const;

signals:
  void CurrentRangeChange(bool IsLowRange);
  void Measurements(double VoltageDC, double VoltageAC, const QString &VoltageUnits, double CurrentDC,
                    double CurrentAC, const QString &CurrentUnits);
  // Every refresh: the readings as the meters and labels show them, with
  // their flags (for the trend view and its recorder).
  void Readings(const kv::MeterReadings &readings);

private:
  void applyCurrentScales(bool lowRange);
  void showImpedance(const MeasurementsSnapshot &read, bool IsIncreasedDisplayResolution, double GeneratorFreq,
                     bool IsSineWaveShape, MeterReadings &shown);
  void showSettings(const MeasurementsSnapshot &read);
  void showRange(bool lowRange);

  InstrumentSession &session_;
  ImpedanceReadings impedance_;
  Parameters parameters_;
  std::array<panels::clsLevelMeterPair, 2> pairs_;
  bool averageVoltage_ = false;
  bool averageCurrent_ = false;
  bool averageImpedance_ = false; // dc resistance and ac impedance
  bool megohms_ = false;          // resistances shown in megohms (low current range)
  bool lowRangeReported_ = false; // the instrument's range at the last settings refresh
};

} // namespace kv
