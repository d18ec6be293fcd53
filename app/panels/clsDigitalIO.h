// Digital outputs and inputs, and the BNC analog output and input.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>

#include <cstdint>

namespace kv {

class InstrumentSession;
struct DigitalIoSnapshot;

class clsDigitalIO : public QObject {
  Q_OBJECT
public:
  explicit clsDigitalIO(InstrumentSession &session, QObject *parent = nullptr);

  struct Controls {
    kvComboBox *cmbOutA = nullptr;
    kvComboBox *cmbOutB = nullptr;
    kvComboBox *cmbOutC = nullptr;
    kvComboBox *cmbInAstart = nullptr;
    kvComboBox *cmbInAstop = nullptr;
    kvLabel *labInA = nullptr;
    kvComboBox *cmbInBstart = nullptr;
    kvComboBox *cmbInBstop = nullptr;
    kvLabel *labInB = nullptr;
  };
  // Adds the choices to the seven digital lists (they are not cleared first).
  void Init(const Controls &controls);

  struct BncControls {
    kvComboBox *cmbBncOut = nullptr;
    SettingBox *txtBncOutGain = nullptr;
    kvLabel *labBncOutInfo = nullptr;
    kvComboBox *cmbBncIn = nullptr;
    SettingBox *txtBncInGain = nullptr;
    kvLabel *labBncInInfo = nullptr;
  };
  // Fills the two BNC mode lists afresh, shows "n/a" in the gain boxes and
  // the descriptions of the (empty) selections.
  void Init_BNC(const BncControls &controls);
  // The three output codes; nothing while any output list has no selection.
  void UpdateDigitalOutputs(std::int32_t DeviceID);
  // The start and stop edge codes of input A or B; nothing while either list
  // has no selection.
  void UpdateDigitalInputs(std::int32_t DeviceID, bool IsInputA);
  // The BNC output and input modes that are selected, then both descriptions.
  // A mode a failed read put in its list stays unsent until the user picks one.
  void UpdateBncMode(std::int32_t DeviceID);
  // Both gain boxes through TextToDouble; the input gain whatever the output's
  // result. A box showing "n/a" or a failed read's 0.000 is not sent.
  void UpdateBncGains(std::int32_t DeviceID);
  // Every tick the inputs' pin states and edges; on the turn also the
  // outputs, the BNC ports and the descriptions.
  // (Reads and shows at once, holding the session.)
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const DigitalIoSnapshot &read);
  // The "*DIO" keys: OutA, OutB, OutC, InAstart, InAstop, InBstart, InBstop,
  // BncOutMode (list positions), BncOutGain (decimal), BncInMode (list
  // position), BncInGain (decimal).
  void File_Save(SettingsBlockOut &block) const;
  // Reads the keys present, then sends the outputs, the input A edges, the
  // input B edges, the BNC modes and the BNC gains.
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  // What a failed BNC read showed in a row: "Off" and 0.000 stand in for
  // values the instrument did not give. They stay out of sends and settings
  // files until a read succeeds, a file sets them or the user changes them.
  struct BncRow {
    int placeholderPosition = 0; // the list position a failed read selected; 0 none
    bool placeholderGain = false;
  };

  void UpdateDescriptions();
  void ShowBncRow(bool read, std::int32_t mode, double gain, kvComboBox *list, SettingBox *box, BncRow &row);
  static bool ModeKnown(const kvComboBox *list, const BncRow &row);
  static bool GainKnown(const SettingBox *box, const BncRow &row);

  InstrumentSession &session_;
  BncControls bncControls_;
  Controls controls_;
  BncRow bncOut_;
  BncRow bncIn_;
};

} // namespace kv
