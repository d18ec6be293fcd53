#include "cli/CliSession.h"

#include "app/diagnostics/ResultCodes.h"
#include "app/settings/ProgramFiles.h"
#include "app/transport/modCommTransport.h"
#include "app/utility/IniLookup.h"
#include "app/utility/XdgKnownFolders.h"
#include "app/utility/cls_BigLib.h"
#include "cli/CliText.h"

#include <cstdlib>

namespace kvcli {

std::string programIniPath() {
  kv::XdgKnownFolders folders;
  kv::cls_BigLib lib;
  lib.setKnownFolders(&folders);
  return kv::ProgramIniPath(lib);
}

CliSession::CliSession(GlobalOptions options)
    : options_(std::move(options)), iniPath_(options_.ini.empty() ? programIniPath() : options_.ini),
      api_(log_, ports_, kv::SystemClock::instance()) {
  if (!iniPath_.empty()) {
    ports_.setIniLookup(kv::makeIniLookup(iniPath_));
  }
}

CliSession::~CliSession() {
  if (deviceId_ != 0) {
    api_.CloseDevice(deviceId_);
  }
  flushLog();
  if (sim_) {
    sim_->stop();
  }
}

int CliSession::prepare() {
  if (prepared_) {
    return kExitOk;
  }
  prepared_ = true;
  PortChoice choice;
  std::string error;
  if (!options_.port.empty() && !parsePortArgument(options_.port, choice, error)) {
    emitError(error);
    return kExitUsage;
  }
  if (options_.simulate) {
    sim_ = std::make_unique<kvsim::Simulator>();
    if (!sim_->start(&error)) {
      emitError("cannot start the simulated instrument: " + error);
      return kExitNoInstrument;
    }
  }
  if (sim_) {
    simulatedPort_ = api_.transport().BorrowPortNumber(sim_->slavePath());
    portName_ = kv::CommTransport::portNameFor(simulatedPort_);
  } else if (!choice.devicePath.empty()) {
    portName_ = kv::CommTransport::portNameFor(api_.transport().BorrowPortNumber(choice.devicePath));
  } else if (choice.number != 0) {
    portName_ = kv::CommTransport::portNameFor(choice.number);
  }
  return kExitOk;
}

int CliSession::choosePort(std::string &portName) {
  if (!portName_.empty()) {
    portName = portName_;
    return kExitOk;
  }
  if (!iniPath_.empty()) {
    const std::string saved = kv::makeIniLookup(iniPath_)("Connection", "PortName");
    PortChoice choice;
    std::string ignored;
    if (!saved.empty() && parsePortArgument(saved, choice, ignored) && choice.number != 0) {
      portName = kv::CommTransport::portNameFor(choice.number);
      return kExitOk;
    }
  }
  std::vector<std::string> names;
  api_.ListPorts(names);
  if (names.empty()) {
    emitError("no serial port found; name one with --port \"COM: n\" or a device path, or use --simulate");
    return kExitNoInstrument;
  }
  portName = names.front();
  return kExitOk;
}

int CliSession::connect() {
  if (const int status = prepare(); status != kExitOk) {
    return status;
  }
  std::string portName;
  if (const int status = choosePort(portName); status != kExitOk) {
    return status;
  }
  portName_ = portName;
  std::int32_t id = 0;
  const std::int32_t result = api_.OpenDevice(portName, id);
  deviceId_ = id;
  if (result != kv::rc::Ok) {
    std::string where = portName;
    if (const std::string path = devicePath(); !path.empty()) {
      where += " (" + path + ")";
    } else {
      where += " (no device node is mapped to this port number)";
    }
    reportFailure("opening " + where, result);
    if (deviceId_ != 0) {
      api_.CloseDevice(deviceId_);
      deviceId_ = 0;
    }
    return kExitNoInstrument;
  }
  flushLog();
  return kExitOk;
}

std::string CliSession::devicePath() const {
  PortChoice choice;
  std::string ignored;
  if (portName_.empty() || !parsePortArgument(portName_, choice, ignored)) {
    return {};
  }
  return ports_.devicePath(choice.number);
}

std::vector<QueuedError> CliSession::takeErrors() {
  std::vector<QueuedError> out;
  if (deviceId_ == 0) {
    return out;
  }
  for (;;) {
    QueuedError e;
    std::string detail;
    api_.errors().GetNextError(deviceId_, e.code, e.text, detail);
    if (e.code == 0) {
      break;
    }
    e.lines = splitLines(detail);
    out.push_back(std::move(e));
  }
  return out;
}

int CliSession::reportFailure(const std::string &what, std::int32_t result) {
  std::string text = "kv5220: " + what + " failed: result " + std::to_string(result) + " (" +
                     kv::DescribeResult(result) + ")\n";
  for (const QueuedError &e : takeErrors()) {
    if (e.code != result) {
      text += "  result " + std::to_string(e.code) + " (" + e.text + ")\n";
    }
    for (const std::string &line : e.lines) {
      text += "  " + line + "\n";
    }
  }
  flushLog();
  emitErrorText(text);
  return kExitFailed;
}

void CliSession::flushLog() {
  if (!options_.verbose) {
    return;
  }
  std::string text;
  std::string line;
  std::int32_t kind = 0;
  kv::RgbColour colour;
  while (log_.FormatCommLogEntry(line, kind, colour)) {
    text += line;
    text += '\n';
  }
  if (!text.empty()) {
    emitErrorText(text);
  }
}

} // namespace kvcli
