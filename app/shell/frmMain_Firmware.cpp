// The firmware update offered by the update window, run against this window's
// connection: the update needs the connected instrument, the Connection page's
// port and the window's own open-file dialog.
#include "app/shell/frmMain.h"

#include "app/shell/AppWorld.h"
#include "app/shell/FirmwareUpdate.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls2/kvComboBox.h"

namespace kv {

namespace {

class MainWindowFirmwareHost final : public FirmwareUpdateHost {
public:
  explicit MainWindowFirmwareHost(frmMain &window) : w_(window) {}

  // The update runs as one user operation, which holds the session.
  ApiSystem &Api() override { return w_.world().api(); }
  std::int32_t DeviceID() const override { return w_.DeviceID(); }
  cls_BigLib &BigLib() override { return w_.world().bigLib(); }
  BigLibMessageBox &MessageBoxService() override { return w_.world().messageBox(); }
  std::string ProgramTitle() const override { return w_.appInfo().Title; }
  void Disconnect() override { w_.Disconnect(); }
  std::string PortListText() const override { return instrumentBytes(w_.cmbConnection->Text()); }
  void ConnectToPort(const std::string &portText) override { w_.ConnectToPort(portText); }
  bool UpdateConnectionStatus(bool force) override { return w_.UpdateConnectionStatus(force); }
  void ShowConnectionPage() override { w_.ShowPage(6); }
  std::string DevicePathOfPort(int portNumber) const override {
    return w_.world().ports().devicePath(portNumber);
  }

private:
  frmMain &w_;
};

} // namespace

void frmMain::PerformFirmwareUpdate(bool &accepted) {
  UserOperation operation(*this);
  MainWindowFirmwareHost host(*this);
  FirmwareUpdate update(host, world_.shell());
  update.PerformFirmwareUpdate(accepted);
}

} // namespace kv
