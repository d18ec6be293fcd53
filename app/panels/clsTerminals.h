// Terminal configuration: the line schematic with its switches, the feed
// resistor, the generator button and the voltage and current readings.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;

namespace kv {

class InstrumentSession;
struct TerminalsSnapshot;

class clsTerminals : public QObject {
  Q_OBJECT
public:
  explicit clsTerminals(InstrumentSession &session, QObject *parent = nullptr);

  struct Controls {
    kvCheckBox *chkGround = nullptr;
    kvCheckBox *chkOpenPlus = nullptr;
    kvCheckBox *chkOpenNeg = nullptr;
    kvCheckBox *chkShort = nullptr;
    kvCheckBox *chkExternal = nullptr;
    kvCheckBox *chkReverse = nullptr;
    kvComboBox *cmbFeedRes = nullptr;
    // imglstConfig(0) to (3), then imglst1616.
    std::array<ImageList *, 5> imglstArray{};
    PictureBox *picConfig = nullptr;
    kvLabel *labVmeas = nullptr;
    kvLabel *labImeas = nullptr;
    kvCommandButton *butGenerator = nullptr;
  };
  // The check boxes, the list, the labels and the button are placed on
  // picConfig (they become its children) at their points of the schematic, at
  // the size they have now.
  void Init(const Controls &controls);
  // Sends the selected feed resistor (position - 1); nothing when none is selected.
  void UpdateResistance(std::int32_t DeviceID);
  // Sends the external switch, the four line switches and the ground switch,
  // in that order, from the check boxes; then redraws the switch symbols.
  void UpdateSwitch(std::int32_t DeviceID);
  void UpdateMeasurements(double VoltageDC, double VoltageAC, const QString &VoltageUnits, double CurrentDC,
                          double CurrentAC, const QString &CurrentUnits);
  // The generator button's face, tip and tag ("0" turns off, "1" turns on)
  // and the generator symbol.
  void UpdateGeneratorStatus(bool IsRgOrSeqActive);
  // Settings refresh only: fills the feed list once, then follows the
  // instrument's feed resistor and switches.
  // Reads and shows at once (holding the session).
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  // Shows what the refresh read on the session's thread.
  void ShowRefresh(const TerminalsSnapshot &read);
  // Whether the refresh must read the feed resistances (the list is filled once).
  bool NeedsFeedList() const;
  // The "*TERMINALS" keys: SwGround, SwOpenPlus, SwOpenNeg, SwShort,
  // SwExternal, SwReverse (flags), FeedResNdx (list position).
  void File_Save(SettingsBlockOut &block) const;
  // Reads the keys present, then (as after every load of the block) shows
  // the generator as not active and sends the feed resistor and the switches.
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  enum Switch { kGround, kOpenPlus, kOpenNeg, kShort, kExternal, kReverse, kSwitchCount };

  void DrawSwitchSymbols();
  void Paint(QPainter &p) const;
  void PaintSwitchSymbols(QPainter &p) const;
  void DrawImage(QPainter &p, int list, int number, double x, double y) const;
  void Place(QWidget *control, double x, double y) const;

  InstrumentSession &session_;
  Controls controls_;
  // The switch boxes of controls_, by Switch.
  std::array<kvCheckBox *, kSwitchCount> chk_{};

  // What the schematic shows: it is drawn from these on every repaint.
  bool schematicDrawn_ = false;
  bool symbolsDrawn_ = false;
  bool generatorActive_ = false;
  std::array<bool, kSwitchCount> shownSwitches_{};
};

} // namespace kv
