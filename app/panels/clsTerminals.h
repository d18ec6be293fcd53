// Terminal configuration: the line schematic with its switches, the feed
// resistor, the generator button and the voltage and current readings.
#pragma once

#include "app/panels/PanelControls.h"
#include "app/settings/SettingsBlock.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

namespace kv {

class ApiSystem;

class clsTerminals : public QObject {
  Q_OBJECT
public:
  explicit clsTerminals(ApiSystem &api, QObject *parent = nullptr);

  // imglstArray: imglstConfig(0) to (3), then imglst1616.
  void Init(kvCheckBox *chkGround, kvCheckBox *chkOpenPlus, kvCheckBox *chkOpenNeg, kvCheckBox *chkShort,
            kvCheckBox *chkExternal, kvCheckBox *chkReverse, kvComboBox *cmbFeedRes,
            const std::array<ImageList *, 5> &imglstArray, PictureBox *picConfig, kvLabel *labVmeas,
            kvLabel *labImeas, kvCommandButton *butGenerator);
  void UpdateResistance(std::int32_t DeviceID);
  void UpdateSwitch(std::int32_t DeviceID);
  void UpdateMeasurements(double VoltageDC, double VoltageAC, const QString &VoltageUnits, double CurrentDC,
                          double CurrentAC, const QString &CurrentUnits);
  void UpdateGeneratorStatus(bool IsRgOrSeqActive);
  void Refresh(std::int32_t DeviceID, bool IsSettingsUpdate);
  void File_Save(SettingsBlockOut &block) const;
  void File_Load(std::int32_t DeviceID, const SettingsBlockIn &block);

private:
  ApiSystem &api_;
};

} // namespace kv
