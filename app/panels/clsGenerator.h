// The ringing generator panel: state display, frequency/level/phase boxes,
// level mode, wave shape, turn-off mode, Start/Stop and the wave-shape picture.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class QSize;

namespace kv {

class BigLibMessageBox;
class InstrumentSession;
struct GeneratorSnapshot;

class clsGenerator : public QObject {
  Q_OBJECT
public:
  explicit clsGenerator(InstrumentSession &session, QObject *parent = nullptr);

  struct Controls {
    kvLabel *labOperatingState = nullptr;
    SettingBox *txtFrequency = nullptr;
    SettingBox *txtDcOffset = nullptr;
    SettingBox *txtAcLevel = nullptr;
    SettingBox *txtStartPhase = nullptr;
    SettingBox *txtEndPhase = nullptr;
    kvComboBox *cmbLevelMode = nullptr;
    kvComboBox *cmbWaveShape = nullptr;
    kvComboBox *cmbTurnOffMode = nullptr;
    kvComboBox *cmbCadance = nullptr;
    kvCommandButton *butStart = nullptr;
    kvCommandButton *butStop = nullptr;
    PictureBox *picWaveShape = nullptr;
  };
  void Init(const Controls &controls);
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const GeneratorSnapshot &read);
  void UpdateFreqAndLevel(std::int32_t DeviceID);
  void UpdateStartEndPhase(std::int32_t DeviceID);
  void UpdateWaveshape(std::int32_t DeviceID);
  void SetState(std::int32_t DeviceID, bool IsEnabled);
  // Transfers a compiled cadence; a transfer that did not arrive whole is
  // reported in a message box once the instrument has told how much it holds.
  void LoadSequence(std::int32_t DeviceID, const std::string &SequencerText);
  void File_Save(SettingsBlockOut &block) const;
  // Reads the keys into the controls, then stops ringing and sends the settings.
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);
  double GeneratorFreq() const { return generatorFreq_; }

  // Shows wave shape `code` (0 to 5; any other code shows the axes only).
  void DrawWaveShape(std::int32_t code);
  // The code shown, or none before the first DrawWaveShape.
  std::optional<std::int32_t> WaveShapeShown() const { return waveShape_; }
  // The picture of wave shape `code` in a width x height area (pixel units).
  static void PaintWaveShape(QPainter &painter, const QSize &size, std::int32_t code);

  // Where the transfer failure is reported; without one nothing is shown.
  void setMessageBox(BigLibMessageBox *box) { messageBox_ = box; }

signals:
  void GeneratorStateChange(bool IsRgOrSeqActive);

private:
  InstrumentSession &session_;
  Controls controls_;
  BigLibMessageBox *messageBox_ = nullptr;
  double generatorFreq_ = 0;
  // The active flag last announced by GeneratorStateChange; none before the first.
  std::optional<bool> announcedActive_;
  std::optional<std::int32_t> waveShape_;
};

} // namespace kv
