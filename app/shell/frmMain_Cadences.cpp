// The cadence list of the generator frame.
#include "app/shell/frmMain.h"

namespace kv {

void frmMain::CreateDefaultCadences() {}
void frmMain::UpdateCadenceButtons(int) {}
void frmMain::NewCadence() {}
void frmMain::EditSelectedCadence() {}
void frmMain::DeleteSelectedCadence() {}

} // namespace kv
