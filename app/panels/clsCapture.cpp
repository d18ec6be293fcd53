#include "app/panels/clsCapture.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsCapture::clsCapture(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsCapture::Init(kvCommandButton *, kvComboBox *, kvComboBox *, SettingBox *, kvComboBox *, kvLabel *,
                      kvComboBox *, SettingBox *) {}
void clsCapture::RunStop(std::int32_t, bool) {}
void clsCapture::UpdateParameters(std::int32_t) {}
void clsCapture::UpdateParameters_Trigger(std::int32_t) {}
void clsCapture::Refresh(std::int32_t, bool) {}
void clsCapture::File_Save(SettingsBlockOut &) const {}
void clsCapture::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
