#include "app/panels/clsDigitalIO.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsDigitalIO::clsDigitalIO(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsDigitalIO::Init(kvComboBox *, kvComboBox *, kvComboBox *, kvComboBox *, kvComboBox *, kvLabel *,
                        kvComboBox *, kvComboBox *, kvLabel *) {}
void clsDigitalIO::Init_BNC(kvComboBox *, SettingBox *, kvLabel *, kvComboBox *, SettingBox *, kvLabel *) {}
void clsDigitalIO::UpdateDigitalOutputs(std::int32_t) {}
void clsDigitalIO::UpdateDigitalInputs(std::int32_t, bool) {}
void clsDigitalIO::UpdateBncMode(std::int32_t) {}
void clsDigitalIO::UpdateBncGains(std::int32_t) {}
void clsDigitalIO::Refresh(std::int32_t, bool) {}
void clsDigitalIO::File_Save(SettingsBlockOut &) const {}
void clsDigitalIO::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
