// The ringing generator panel: state display, frequency/level/phase boxes,
// level mode, wave shape, turn-off mode, Start/Stop and the wave-shape picture.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>
#include <string>

namespace kv {

class ApiSystem;

class clsGenerator : public QObject {
  Q_OBJECT
public:
  explicit clsGenerator(ApiSystem &api, QObject *parent = nullptr);

  void Init(kvLabel *labOperatingState, SettingBox *txtFrequency, SettingBox *txtDcOffset, SettingBox *txtAcLevel,
            SettingBox *txtStartPhase, SettingBox *txtEndPhase, kvComboBox *cmbLevelMode,
            kvComboBox *cmbWaveShape, kvComboBox *cmbTurnOffMode, kvComboBox *cmbCadance, kvCommandButton *butStart,
            kvCommandButton *butStop, PictureBox *picWaveShape);
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  void UpdateFreqAndLevel(std::int32_t DeviceID);
  void UpdateStartEndPhase(std::int32_t DeviceID);
  void UpdateWaveshape(std::int32_t DeviceID);
  void SetState(std::int32_t DeviceID, bool IsEnabled);
  // Transfers a compiled cadence; returns the result code of the transfer.
  std::int32_t LoadSequence(std::int32_t DeviceID, const std::string &SequencerText);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);
  double GeneratorFreq() const { return generatorFreq_; }

signals:
  void GeneratorStateChange(bool IsRgOrSeqActive);

private:
  ApiSystem &api_;
  kvLabel *labOperatingState_ = nullptr;
  SettingBox *txtFrequency_ = nullptr;
  SettingBox *txtDcOffset_ = nullptr;
  SettingBox *txtAcLevel_ = nullptr;
  SettingBox *txtStartPhase_ = nullptr;
  SettingBox *txtEndPhase_ = nullptr;
  kvComboBox *cmbLevelMode_ = nullptr;
  kvComboBox *cmbWaveShape_ = nullptr;
  kvComboBox *cmbTurnOffMode_ = nullptr;
  kvComboBox *cmbCadance_ = nullptr;
  kvCommandButton *butStart_ = nullptr;
  kvCommandButton *butStop_ = nullptr;
  PictureBox *picWaveShape_ = nullptr;
  double generatorFreq_ = 0;
};

} // namespace kv
