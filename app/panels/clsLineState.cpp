#include "app/panels/clsLineState.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

clsLineState::clsLineState(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsLineState::Init(kvImage *, ImageList *, kvLabel *, kvComboBox *, SettingBox *, SettingBox *, SettingBox *,
                        SettingBox *, SettingBox *, kvLabel *) {}
void clsLineState::SetAction(std::int32_t, std::int32_t) {}
void clsLineState::UpdateParameters(std::int32_t) {}
void clsLineState::CurrentRangeChange(bool) {}
void clsLineState::Refresh(std::int32_t, bool) {}
void clsLineState::File_Save(SettingsBlockOut &) const {}
void clsLineState::File_Load(std::int32_t, const SettingsBlockIn &) {}

} // namespace kv
