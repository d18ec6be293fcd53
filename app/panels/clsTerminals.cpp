#include "app/panels/clsTerminals.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsTerminals::clsTerminals(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsTerminals::Init(kvCheckBox *, kvCheckBox *, kvCheckBox *, kvCheckBox *, kvCheckBox *, kvCheckBox *,
                        kvComboBox *, const std::array<ImageList *, 5> &, PictureBox *, kvLabel *, kvLabel *,
                        kvCommandButton *) {}
void clsTerminals::UpdateResistance(std::int32_t) {}
void clsTerminals::UpdateSwitch(std::int32_t) {}
void clsTerminals::UpdateMeasurements(double, double, const QString &, double, double, const QString &) {}
void clsTerminals::UpdateGeneratorStatus(bool) {}
void clsTerminals::Refresh(std::int32_t, bool) {}
void clsTerminals::File_Save(SettingsBlockOut &) const {}
void clsTerminals::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
