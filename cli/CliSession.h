// One run of kv5220 against an instrument: the communication log, the port
// map, the connection object and, with --simulate, the simulated instrument in
// this process. Opens the device, hands the queued errors out and, with
// --verbose, copies every communication log entry to standard error as it is
// added.
#pragma once

#include "app/diagnostics/modLogger.h"
#include "app/protocol/modApiSystem.h"
#include "app/transport/PortMap.h"
#include "cli/CliArgs.h"
#include "cli/SimulatedInstrument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvcli {

struct QueuedError {
  std::int32_t code = 0;
  std::string text;               // the code's fixed text
  std::vector<std::string> lines; // its detail lines
};

class CliSession {
public:
  explicit CliSession(GlobalOptions options);
  ~CliSession();
  CliSession(const CliSession &) = delete;
  CliSession &operator=(const CliSession &) = delete;

  // Starts the simulated instrument when asked and maps a device path given
  // to --port onto a free port number. 0, or an exit status after the cause
  // was printed.
  int prepare();
  // prepare(), then opens the chosen port: --port, else the port the program
  // saved ("Connection"/"PortName" of its INI file), else the one port that
  // is mapped explicitly (environment, INI) or is a USB serial adapter. None
  // or several of those: the cause and the candidates are printed. 0, or an
  // exit status after the cause was printed.
  int connect();

  kv::ApiSystem &api() { return api_; }
  kv::PortMap &ports() { return ports_; }
  std::int32_t deviceId() const { return deviceId_; }
  const GlobalOptions &options() const { return options_; }
  // The port name in use ("COM: n") and its device node.
  const std::string &portName() const { return portName_; }
  std::string devicePath() const;
  // The port number of the simulated instrument, 0 without --simulate.
  int simulatedPort() const { return simulatedPort_; }

  // Empties the device's error queue, oldest first.
  std::vector<QueuedError> takeErrors();
  // Prints "<what> failed: result n (text)" and the queued error details to
  // standard error; returns kExitFailed. A failure that an interrupt caused
  // (or one while an interrupt waits) goes to stopForInterrupt instead.
  int reportFailure(const std::string &what, std::int32_t result);

  // Whether a result or a pending signal says the user interrupted the run.
  bool isInterrupt(std::int32_t result);
  // Takes the interrupt, runs the command's clean-up (once) and says so;
  // returns kExitInterrupted.
  int stopForInterrupt();
  // What an interrupt must undo of what the command started (stop ringing,
  // stop an armed capture); returns the words that say what was done
  // ("ringing stopped"). Runs after the interrupt is taken, so its own
  // transactions go out; a second interrupt cuts them short.
  void setInterruptCleanup(std::function<std::string()> cleanup) { cleanup_ = std::move(cleanup); }

private:
  int choosePort(std::string &portName);

  GlobalOptions options_;
  std::string iniPath_;
  kv::CommLog log_;
  kv::PortMap ports_;
  kv::ApiSystem api_;
  std::unique_ptr<SimulatedInstrument> sim_;
  int simulatedPort_ = 0;
  bool prepared_ = false;
  bool interrupted_ = false;
  std::int32_t deviceId_ = 0;
  std::string portName_;
  std::function<std::string()> cleanup_;
};

// The INI file Kv5220Ctl keeps ($XDG_CONFIG_HOME or ~/.config, then Korvella/Kv5220Ctl/Kv5220Ctl.ini),
// found the way the desktop program finds it; empty without a home folder.
std::string programIniPath();

} // namespace kvcli
