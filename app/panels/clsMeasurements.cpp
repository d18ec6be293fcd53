#include "app/panels/clsMeasurements.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsMeasurements::clsMeasurements(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsMeasurements::Init_LevelMeters(int, kvLevelMeter *, kvLevelMeter *) {}
void clsMeasurements::Init_ImpedanceReadings(kvLabel *, kvLabel *, kvLabel *, kvLabel *) {}
void clsMeasurements::Init_Parameters(SettingBox *, SettingBox *, SettingBox *, kvLabel *, kvCheckBox *) {}
void clsMeasurements::ShowMinMax(int, bool) {}
void clsMeasurements::UseAverages(int, bool) {}
void clsMeasurements::SetMeasurementRange(std::int32_t, int, int) {}
void clsMeasurements::ResetMinMax(std::int32_t, int) {}
void clsMeasurements::UpdateParameters(std::int32_t) {}
void clsMeasurements::Refresh(std::int32_t, bool, bool, double, bool) {}
void clsMeasurements::File_Save(SettingsBlockOut &) const {}
void clsMeasurements::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
