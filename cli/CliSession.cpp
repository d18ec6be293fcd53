/*
 * Runs one CLI session against an instrument. The constructor wires the INI file, the interrupt
 * descriptor and the verbose log sink into the connection object. prepare starts the simulated
 * instrument or borrows a port number for a device path, and connect then picks a port and opens
 * it. With a device open, takeErrors drains its error queue and reportFailure prints a failure
 * together with those errors. Any interrupted result is routed to stopForInterrupt, which runs the
 * registered clean-up once.
 */
#include "cli/CliSession.h"

#include "app/diagnostics/ResultCodes.h"
#include "app/settings/ProgramFiles.h"
#include "app/transport/modCommTransport.h"
#include "app/utility/IniLookup.h"
#include "app/utility/XdgKnownFolders.h"
#include "app/utility/cls_BigLib.h"
#include "cli/CliText.h"
#include "cli/Interrupts.h"
#include "app/transport/PortDescription.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace kvcli {

std::string programIniPath() {
  kv::XdgKnownFolders folders;
  kv::cls_BigLib lib;
  lib.setKnownFolders(&folders);
  return kv::ProgramIniPath(lib);
}

// Members are initialised in declaration order: iniPath_ reads options_ after it has been moved
// in, and api_ is built on log_ and ports_, which are declared before it.
CliSession::CliSession(GlobalOptions options)
    : options_(std::move(options)), iniPath_(options_.ini.empty() ? programIniPath() : options_.ini),
      api_(log_, ports_, kv::SystemClock::instance()) {
  if (!iniPath_.empty()) {
    ports_.setIniLookup(kv::makeIniLookup(iniPath_));
  }
  api_.transport().setInterruptDescriptor(options_.interrupt);
  if (options_.verbose) {
    // Each entry as it is added: a long exchange overruns the log's ring, and
    // a line written at once also shows where a run stopped.
    log_.setEntrySink([](const kv::CommLogEntry &entry) {
      kv::RgbColour colour;
      emitErrorText(escapedBytes(kv::FormatCommLogLine(entry, colour)) + "\n");
    });
  }
}

CliSession::~CliSession() {
  // A device id of 0 means nothing is open. The device is closed before the simulated instrument
  // is stopped.
  if (deviceId_ != 0) {
    api_.CloseDevice(deviceId_);
  }
  if (sim_) {
    sim_->stop();
  }
}

int CliSession::prepare() {
  // prepared_ is set before any work is done, so a later call, such as connect's after a command
  // has already called prepare, does nothing and returns 0.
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
    sim_ = startSimulatedInstrument(error);
    if (!sim_) {
      emitError("cannot start the simulated instrument: " + error);
      return kExitNoInstrument;
    }
  }
  if (sim_) {
    // The simulated instrument's device path is lent a free port number and portName_ becomes its
    // "COM: n" name; a device path given to --port goes the same way.
    simulatedPort_ = api_.transport().BorrowPortNumber(sim_->devicePath());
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
    // Only a saved numbered port is used; a saved device path or an unparsable text falls through
    // to the search below.
    const std::string saved = kv::makeIniLookup(iniPath_)("Connection", "PortName");
    PortChoice choice;
    std::string ignored;
    if (!saved.empty() && parsePortArgument(saved, choice, ignored) && choice.number != 0) {
      portName = kv::CommTransport::portNameFor(choice.number);
      return kExitOk;
    }
  }
  // Nothing chosen: only a port that is plainly meant for an instrument gets
  // an identity request, never whatever happens to open first (a modem, a
  // console, another device on a motherboard port).
  std::vector<std::string> names;
  api_.ListPorts(names);
  const kv::PortMap::Table table = ports_.table();
  std::vector<std::string> candidates;
  std::vector<std::string> others;
  for (const std::string &name : names) {
    const int n = kv::CommTransport::portNumberOf(name);
    const std::string &path = table.devicePath(n);
    const bool mapped = table.source(n) != "default";
    const std::string description = kv::describeSerialDevice(path);
    const std::string entry = name + " (" + path + (description.empty() ? "" : ", " + description) + ")";
    // Each candidate overwrites portName, so when exactly one is found it holds that one. For
    // example, COM: 1 with a default mapping and no USB adapter goes to others, and COM: 3 on a
    // USB adapter becomes the sole candidate.
    if (mapped || kv::isUsbSerialAdapter(path)) {
      candidates.push_back(entry);
      portName = name;
    } else {
      others.push_back(entry);
    }
  }
  if (candidates.size() == 1) {
    return kExitOk;
  }
  // With no candidates or several, no port is chosen, and the message lists every port that was
  // seen.
  portName.clear();
  auto joined = [](const std::vector<std::string> &items) {
    std::string text;
    for (const std::string &item : items) {
      text += (text.empty() ? "" : ", ") + item;
    }
    return text;
  };
  const std::string howToChoose =
      "name the instrument's port with --port \"COM: n\", a device path such as /dev/ttyUSB0 or an address "
      "such as tcp://HOST:PORT";
  if (candidates.empty()) {
    std::string message = "no USB serial adapter found and no port mapped (KV5220_PORT_<n>, or [Ports] in " +
                          (iniPath_.empty() ? std::string("the INI file") : iniPath_) + ")";
    message += others.empty() ? "; no serial port can be opened at all" : "; other ports: " + joined(others);
    emitError(message + ".\nkv5220: " + howToChoose + ", or use --simulate.");
  } else {
    emitError("several ports could be the instrument's: " + joined(candidates) + ".\nkv5220: " + howToChoose +
              ".");
  }
  return kExitNoInstrument;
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
  // The id is kept even when OpenDevice fails, since it may hand one out. Each failing path closes
  // it and resets it to 0 so the destructor does not close it again.
  deviceId_ = id;
  // An interrupt that cut the open short is reported as an interrupt, not as a failure to open.
  if (result != kv::rc::Ok && isInterrupt(result)) {
    api_.CloseDevice(deviceId_);
    deviceId_ = 0;
    return stopForInterrupt();
  }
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
  return kExitOk;
}

std::string CliSession::devicePath() const {
  std::int32_t number = 0;
  std::string ignored;
  if (kv::CommTransport::ParsePortName(portName_, number, ignored) != kv::rc::Ok) {
    return {};
  }
  return ports_.devicePath(number);
}

std::vector<QueuedError> CliSession::takeErrors() {
  std::vector<QueuedError> out;
  if (deviceId_ == 0) {
    return out;
  }
  // GetNextError yields code 0 once the queue is empty, which ends the loop. Detail text is split
  // into lines so each can be printed indented.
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

bool CliSession::isInterrupt(std::int32_t result) {
  // interrupted_ is sticky: once a result of PortErrorBase plus EINTR or a pending interrupt has
  // been seen, every later call returns true.
  if (result == kv::rc::PortErrorBase + EINTR || interrupted()) {
    interrupted_ = true;
  }
  return interrupted_;
}

int CliSession::stopForInterrupt() {
  interrupted_ = true;
  interrupted(); // taken, so that the clean-up's own transactions go out
  takeErrors();  // the cut-short transaction's errors say nothing the user does not know
  std::string done;
  if (cleanup_) {
    // cleanup_ is cleared before it runs, so it is not run a second time even if the clean-up
    // itself ends up here again.
    done = std::exchange(cleanup_, nullptr)();
  }
  emitError(done.empty() ? "interrupted" : "interrupted: " + done);
  return kExitInterrupted;
}

int CliSession::reportFailure(const std::string &what, std::int32_t result) {
  if (isInterrupt(result)) {
    return stopForInterrupt();
  }
  std::string text = "kv5220: " + what + " failed: result " + std::to_string(result) + " (" +
                     kv::DescribeResult(result) + ")\n";
  for (const QueuedError &e : takeErrors()) {
    // A queued error with the same code as result is the failure already named in the first line,
    // so only its detail lines are added.
    if (e.code != result) {
      text += "  result " + std::to_string(e.code) + " (" + e.text + ")\n";
    }
    // Detail lines carry the instrument's own texts.
    for (const std::string &line : e.lines) {
      text += "  " + displayText(line) + "\n";
    }
  }
  emitErrorText(text);
  return kExitFailed;
}

} // namespace kvcli
