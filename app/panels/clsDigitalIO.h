// Digital outputs and inputs, and the BNC analog output and input.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>

namespace kv {

class ApiSystem;

class clsDigitalIO : public QObject {
  Q_OBJECT
public:
  explicit clsDigitalIO(ApiSystem &api, QObject *parent = nullptr);

  void Init(kvComboBox *cmbOutA, kvComboBox *cmbOutB, kvComboBox *cmbOutC, kvComboBox *cmbInAstart,
            kvComboBox *cmbInAstop, kvLabel *labInA, kvComboBox *cmbInBstart, kvComboBox *cmbInBstop,
            kvLabel *labInB);
  void Init_BNC(kvComboBox *cmbBncOut, SettingBox *txtBncOutGain, kvLabel *labBncOutInfo, kvComboBox *cmbBncIn,
                SettingBox *txtBncInGain, kvLabel *labBncInInfo);
  void UpdateDigitalOutputs(std::int32_t DeviceID);
  void UpdateDigitalInputs(std::int32_t DeviceID, bool IsInputA);
  void UpdateBncMode(std::int32_t DeviceID);
  void UpdateBncGains(std::int32_t DeviceID);
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  ApiSystem &api_;
};

} // namespace kv
