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

  struct Controls {
    kvImage *imgLineState = nullptr;
    ImageList *imglstLineState = nullptr;
    kvLabel *labLineState = nullptr;
    kvComboBox *cmbAction = nullptr;
    SettingBox *txtIthreshold = nullptr;
    SettingBox *txtIdelay = nullptr;
    SettingBox *txtZthreshold = nullptr;
    SettingBox *txtZdelay = nullptr;
    SettingBox *txtBlindTime = nullptr;
    kvLabel *labIthresholdUnits = nullptr;
  };
  void Init(const Controls &controls);
  void SetAction(std::int32_t DeviceID, std::int32_t ActionCode);
  void UpdateParameters(std::int32_t DeviceID);
  // The low range greys the current-threshold box at the instrument's 0.75,
  // which every commit then sends; the user's own threshold is kept and, when
  // the range returns to normal, shown and sent again with the other four.
  void CurrentRangeChange(std::int32_t DeviceID, bool IsLowCurrentRange);
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const LineStateSnapshot &read);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  InstrumentSession &session_;
  Controls controls_;
  // The current threshold of the normal range while the low range greys the
  // box (empty when there is none to give back).
  QString normalRangeThreshold_;
};

} // namespace kv
