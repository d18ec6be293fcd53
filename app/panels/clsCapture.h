// Waveform capture control: run mode, span, trigger settings, the Run/Stop
// button and the capture state.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>

namespace kv {

class InstrumentSession;
struct CaptureSnapshot;

class clsCapture : public QObject {
  Q_OBJECT
public:
  explicit clsCapture(InstrumentSession &session, QObject *parent = nullptr);

  struct Controls {
    kvCommandButton *butRunStop = nullptr;
    kvComboBox *cmbMode = nullptr;
    kvComboBox *cmbSpan = nullptr;
    SettingBox *txtPosition = nullptr;
    kvComboBox *cmbTriggers = nullptr;
    kvLabel *labState = nullptr;
    kvComboBox *cmbPolarity = nullptr;
    SettingBox *txtLevel = nullptr;
  };
  // The button reads "Start"; the boxes and the state label "n/a"; the mode,
  // span, polarity and trigger-source lists are filled (each source tagged
  // with its code) and select their first entries.
  void Init(const Controls &controls);
  // IsStop: run mode 0. Otherwise the mode list's position (1 Single, 2
  // Normal) is sent and remembered and the state label emptied. The button
  // then shows stopped ("Start", tag "") or running ("Stop", tag "S").
  void RunStop(std::int32_t DeviceID, bool IsStop);
  // The capture length of the selected span, in seconds.
  void UpdateParameters(std::int32_t DeviceID);
  // Trigger position, source code (1 when none is selected), level and
  // polarity, in that order.
  void UpdateParameters_Trigger(std::int32_t DeviceID);
  // Every tick the state line; on the turn the button, the fixed capture
  // settings, the span and the trigger settings.
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const CaptureSnapshot &read);
  // The "*CAPTURE" keys: ModeIndex, SpanIndex (list positions), Position
  // (decimal), TrigSource (list position), TrigLevel (decimal), TrigEdge
  // (list position).
  void File_Save(SettingsBlockOut &block) const;
  // Reads the keys present, then sends the parameters and the trigger parameters.
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

  // The run mode last started here or last reported by the instrument (0 when none).
  std::int32_t RunMode() const { return runMode_; }

private:
  void ShowRunning(bool running);

  InstrumentSession &session_;
  Controls controls_;
  std::int32_t runMode_ = 0;
};

} // namespace kv
