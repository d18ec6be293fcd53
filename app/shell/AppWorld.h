// The composition root: every long-lived object of the program, created once
// by the program entry and handed to the windows. Nothing of it is global, so
// tests build as many worlds as they like.
#pragma once

#include "app/diagnostics/modLogger.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/shell/ShellServices.h"
#include "app/transport/PortMap.h"
#include "app/transport/SerialAccess.h"
#include "app/utility/cls_BigLib.h"
#include "app/utility/ui/qtBigLibAdapters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvsim {
class Simulator;
}

namespace kv {

struct AppOptions {
  bool simulate = false;         // start the simulated instrument and map it to a port
  bool simulateIfNoPort = false; // the same, but only when no serial port can be opened
  std::string iniPath;           // empty: the per-user configuration folder
  // False: only ports mapped explicitly exist (no environment variables, no
  // scan of /dev), so tests see exactly the ports they set up.
  bool systemPorts = true;
};

class AppWorld {
public:
  explicit AppWorld(const AppOptions &options);
  ~AppWorld();
  AppWorld(const AppWorld &) = delete;
  AppWorld &operator=(const AppWorld &) = delete;

  // Starts the simulated instrument on a pseudo-terminal and maps it to the
  // lowest port number that has no device of its own. False with a message on failure.
  bool startSimulator(std::string &error);
  // True when a port that may carry the instrument can be opened: one mapped
  // explicitly (environment or INI) or a USB serial adapter. A motherboard
  // UART found by the default scan does not count: it opens whether or not
  // anything is attached.
  bool hasLikelyInstrumentPort();
  bool isSimulating() const { return sim_ != nullptr; }
  kvsim::Simulator *simulator() { return sim_.get(); }
  // The port name the simulator is reachable at ("COM: n"), or empty.
  std::string simulatedPortName() const;

  CommLog &log() { return log_; }
  cls_BigLib &bigLib() { return bigLib_; }
  PortMap &ports() { return ports_; }
  // The connection. While the window is up only the session's thread uses it,
  // or a thread that holds the session (InstrumentSession::Hold).
  ApiSystem &api() { return *api_; }
  // The thread that runs every transaction of the window.
  InstrumentSession &session() { return *session_; }
  const std::string &iniPath() const { return iniPath_; }
  // Every message box of the program goes through this one service; tests and
  // automation replace it so that no box ever blocks them.
  BigLibMessageBox &messageBox() { return *messageBoxInUse_; }
  void setMessageBox(BigLibMessageBox *box);
  // Links, documents and programs of our own (the flashing tool) are started
  // through this one service, replaced the same way.
  ShellServices &shell() { return *shellInUse_; }
  void setShell(ShellServices *shell) { shellInUse_ = shell ? shell : &shell_; }
  // The serial devices present that the user may not open (the port list
  // leaves them out); none when system ports are off. Tests replace the scan.
  std::vector<DeniedSerialDevice> deniedSerialDevices() const { return deniedScan_(); }
  void setDeniedSerialScan(std::function<std::vector<DeniedSerialDevice>()> scan) { deniedScan_ = std::move(scan); }

private:
  CommLog log_;
  QtKnownFolders folders_;
  QtBigLibMessageBox messageBox_;
  BigLibMessageBox *messageBoxInUse_ = &messageBox_;
  DesktopShellServices shell_;
  ShellServices *shellInUse_ = &shell_;
  cls_BigLib bigLib_;
  std::string iniPath_;
  PortMap ports_;
  std::unique_ptr<ApiSystem> api_;
  std::unique_ptr<InstrumentSession> session_;
  std::unique_ptr<kvsim::Simulator> sim_;
  int simPort_ = 0;
  std::function<std::vector<DeniedSerialDevice>()> deniedScan_;
};

} // namespace kv
