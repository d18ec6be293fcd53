/*
 * Builds the program's long-lived objects in dependency order: the log and the library's services
 * first, then the port map, the connection over the port map and the session over the connection.
 * The destructor takes them down in reverse and stops the simulator last. The message box can be
 * swapped later, and the library is repointed at whichever box is in use.
 */
#include "app/shell/AppWorld.h"

#include "app/settings/ProgramFiles.h"
#include "app/utility/IniLookup.h"
#include "sim/Simulator.h"


namespace kv {

AppWorld::AppWorld(const AppOptions &options) {
  log_.InitCommLog();
  bigLib_.setKnownFolders(&folders_);
  bigLib_.setMessageBox(&messageBox_);
  // An empty INI path from the options falls back to ProgramIniPath; if that is also empty, the
  // port map gets no INI lookup at all.
  iniPath_ = options.iniPath.empty() ? ProgramIniPath(bigLib_) : options.iniPath;
  if (!iniPath_.empty()) {
    ports_.setIniLookup(makeIniLookup(iniPath_));
  }
  if (options.systemPorts) {
    deniedScan_ = [] { return FindDeniedSerialDevices("/dev", "/sys"); };
  } else {
    // With system ports off, the environment lookup, the device scan and the denied scan all
    // return nothing, so only ports mapped explicitly remain.
    ports_.setEnvLookup([](const std::string &) { return std::optional<std::string>(); });
    ports_.setDeviceScan([] { return std::vector<std::string>(); });
    deniedScan_ = [] { return std::vector<DeniedSerialDevice>(); };
  }
  // The connection and the session are heap objects held by unique_ptr so the destructor can end
  // them in a set order rather than in member order.
  api_ = std::make_unique<ApiSystem>(log_, ports_, SystemClock::instance());
  session_ = std::make_unique<InstrumentSession>(*api_, InstrumentSession::Mode::Threaded);
}

AppWorld::~AppWorld() {
  // The session's last jobs run before the connection goes; ports close
  // before the instrument behind them goes away.
  session_.reset();
  // The connection goes before the simulator stops, so the port reaching the simulator's
  // pseudo-terminal is closed while its other end still exists.
  api_.reset();
  if (sim_) {
    sim_->stop();
  }
}

void AppWorld::setMessageBox(BigLibMessageBox *box) {
  // A null box restores the built-in one, so messageBox() never hands out a null reference.
  messageBoxInUse_ = box ? box : &messageBox_;
  bigLib_.setMessageBox(messageBoxInUse_);
}

bool AppWorld::startSimulator(std::string &error) {
  // A second call while the simulator runs does nothing and reports success.
  if (sim_) {
    return true;
  }
  auto sim = std::make_unique<kvsim::Simulator>();
  if (!sim->start(&error)) {
    return false;
  }
  // The port number is taken only after start succeeds, and sim_ is set only then, so a failed
  // start leaves isSimulating false.
  simPort_ = api_->transport().BorrowPortNumber(sim->slavePath());
  sim_ = std::move(sim);
  return true;
}

bool AppWorld::hasLikelyInstrumentPort() {
  std::vector<std::string> names;
  api_->ListPorts(names);
  const PortMap::Table table = ports_.table();
  for (const std::string &name : names) {
    const int n = CommTransport::portNumberOf(name);
    const std::string &source = table.source(n);
    const std::string &path = table.devicePath(n);
    // A port counts when its mapping came from anywhere but the default scan, or when its device
    // path starts with /dev/ttyUSB or /dev/ttyACM.
    if (source != "default" || path.rfind("/dev/ttyUSB", 0) == 0 || path.rfind("/dev/ttyACM", 0) == 0) {
      return true;
    }
  }
  return false;
}

std::string AppWorld::simulatedPortName() const {
  return sim_ ? CommTransport::portNameFor(simPort_) : std::string();
}

} // namespace kv
