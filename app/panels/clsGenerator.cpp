#include "app/panels/clsGenerator.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsGenerator::clsGenerator(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsGenerator::Init(kvLabel *labOperatingState, SettingBox *txtFrequency, SettingBox *txtDcOffset,
                        SettingBox *txtAcLevel, SettingBox *txtStartPhase, SettingBox *txtEndPhase,
                        kvComboBox *cmbLevelMode, kvComboBox *cmbWaveShape, kvComboBox *cmbTurnOffMode,
                        kvComboBox *cmbCadance, kvCommandButton *butStart, kvCommandButton *butStop,
                        PictureBox *picWaveShape) {
  labOperatingState_ = labOperatingState;
  txtFrequency_ = txtFrequency;
  txtDcOffset_ = txtDcOffset;
  txtAcLevel_ = txtAcLevel;
  txtStartPhase_ = txtStartPhase;
  txtEndPhase_ = txtEndPhase;
  cmbLevelMode_ = cmbLevelMode;
  cmbWaveShape_ = cmbWaveShape;
  cmbTurnOffMode_ = cmbTurnOffMode;
  cmbCadance_ = cmbCadance;
  butStart_ = butStart;
  butStop_ = butStop;
  picWaveShape_ = picWaveShape;
}

void clsGenerator::Refresh(std::int32_t, bool) {}
void clsGenerator::UpdateFreqAndLevel(std::int32_t) {}
void clsGenerator::UpdateStartEndPhase(std::int32_t) {}
void clsGenerator::UpdateWaveshape(std::int32_t) {}
void clsGenerator::SetState(std::int32_t, bool) {}
std::int32_t clsGenerator::LoadSequence(std::int32_t, const std::string &) { return 0; }
void clsGenerator::File_Save(SettingsBlockOut &) const {}
void clsGenerator::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
