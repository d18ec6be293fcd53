// The File menu's settings files.
#include "app/shell/frmMain.h"

namespace kv {

void frmMain::OpenSettingsFile() {}
void frmMain::SaveSettingsFile() {}

} // namespace kv
