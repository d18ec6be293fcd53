// The measurement panel: the four level meters of line voltage and loop
// current, the load impedance readings and the measurement settings.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace kv {

class ApiSystem;

class clsMeasurements : public QObject {
  Q_OBJECT
public:
  explicit clsMeasurements(ApiSystem &api, QObject *parent = nullptr);

  void Init_LevelMeters(int Index, kvLevelMeter *ctrlLevelMeter_DC, kvLevelMeter *ctrlLevelMeter_AC);
  void Init_ImpedanceReadings(kvLabel *ctrlRes, kvLabel *ctrlImp, kvLabel *ctrlPha, kvLabel *ctrlRLC);
  void Init_Parameters(SettingBox *txtMinIntTime, SettingBox *txtMinIntCycles, SettingBox *txtAveragingLength,
                       kvLabel *labIntTime, kvCheckBox *chkLowCurrentRange);
  void ShowMinMax(int Index, bool IsMinMaxShown);
  void UseAverages(int Index, bool IsAverageUsed);
  void SetMeasurementRange(std::int32_t DeviceID, int Index, int RangeSelection);
  void ResetMinMax(std::int32_t DeviceID, int Index);
  void UpdateParameters(std::int32_t DeviceID);
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate, bool IsIncreasedDisplayResolution, double GeneratorFreq,
               bool IsSineWaveShape);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

signals:
  void CurrentRangeChange(bool IsLowRange);
  void Measurements(double VoltageDC, double VoltageAC, const QString &VoltageUnits, double CurrentDC,
                    double CurrentAC, const QString &CurrentUnits);

private:
  ApiSystem &api_;
};

} // namespace kv
