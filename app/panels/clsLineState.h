// Line state and off-hook detection: the state picture and label, the
// off-hook action list and the five detection settings.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>

namespace kv {

class InstrumentSession;
struct LineStateSnapshot;

class clsLineState : public QObject {
  Q_OBJECT
public:
  explicit clsLineState(InstrumentSession &session, QObject *parent = nullptr);

  void Init(kvImage *imgLineState, ImageList *imglstLineStateIcons, kvLabel *labLineState, kvComboBox *cmbAction,
            SettingBox *txtIthreshold, SettingBox *txtIdelay, SettingBox *txtZthreshold, SettingBox *txtZdelay,
            SettingBox *txtBlindTime, kvLabel *labIthresholdUnits);
  void SetAction(std::int32_t DeviceID, std::int32_t ActionCode);
  void UpdateParameters(std::int32_t DeviceID);
  void CurrentRangeChange(bool IsLowCurrentRange);
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const LineStateSnapshot &read);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  InstrumentSession &session_;
  kvImage *imgLineState_ = nullptr;
  ImageList *imglstLineState_ = nullptr;
  kvLabel *labLineState_ = nullptr;
  kvComboBox *cmbAction_ = nullptr;
  SettingBox *txtIthreshold_ = nullptr;
  SettingBox *txtIdelay_ = nullptr;
  SettingBox *txtZthreshold_ = nullptr;
  SettingBox *txtZdelay_ = nullptr;
  SettingBox *txtBlindTime_ = nullptr;
  kvLabel *labIthresholdUnits_ = nullptr;
};

} // namespace kv
