// Waveform capture control: run mode, span, trigger settings, the Run/Stop
// button and the capture state.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>

namespace kv {

class ApiSystem;

class clsCapture : public QObject {
  Q_OBJECT
public:
  explicit clsCapture(ApiSystem &api, QObject *parent = nullptr);

  void Init(kvCommandButton *butRunStop, kvComboBox *cmbMode, kvComboBox *cmbSpan, SettingBox *txtPosition,
            kvComboBox *cmbTriggers, kvLabel *labState, kvComboBox *cmbPolarity, SettingBox *txtLevel);
  void RunStop(std::int32_t DeviceID, bool IsStop);
  void UpdateParameters(std::int32_t DeviceID);
  void UpdateParameters_Trigger(std::int32_t DeviceID);
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  ApiSystem &api_;
};

} // namespace kv
