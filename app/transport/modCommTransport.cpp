/*
 * Keeps one PortRecord per device ID in records_, each owning the SerialDevice opened for it.
 * OpenPort turns a "COM: n" name into a device path through PortMap and opens a local or network
 * port. It refuses any path another record already holds. Writes, reads, waits and link checks go
 * through the record's device. Their failures pass through portFailure(), which raises
 * PortErrorBase plus the error number on the ErrorQueue. When the error means the device went
 * away, portFailure() also closes the port and marks it Gone.
 */
#include "app/transport/modCommTransport.h"

#include "app/transport/NetAddress.h"

#include <algorithm>
#include <cerrno>

namespace kv {

namespace {

// Only ASCII letters are changed; other bytes pass through as they are.
std::string upper(std::string s) {
  for (char &c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

// Every single blank separates two pieces, so doubled, leading or trailing
// blanks give empty pieces (and other white space separates nothing): a name
// is accepted only in the form the port list writes, "COM: " and the number.
std::vector<std::string> splitAtBlanks(const std::string &text) {
  std::vector<std::string> pieces;
  // An empty name gives no pieces, not one empty piece. "COM:  3", with two blanks, gives "COM:",
  // "" and "3".
  if (text.empty()) {
    return pieces;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    // When no blank follows, npos minus start reaches past the end, so substr takes the rest of
    // the text.
    pieces.push_back(text.substr(start, blank - start));
    if (blank == std::string::npos) {
      return pieces;
    }
    start = blank + 1;
  }
}

// The numeric value of the leading digits; 0 when there are none.
std::int32_t leadingNumber(const std::string &text) {
  // "12abc" gives 12, and "" or "x" gives 0. The loop stops once the value passes 1,000,000, so
  // the result fits in int32.
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      break;
    }
    v = v * 10 + (c - '0');
    if (v > 1'000'000) {
      break; // far beyond any port number
    }
  }
  return static_cast<std::int32_t>(v);
}

} // namespace

CommTransport::CommTransport(ErrorQueue &errors, CommLog &log, PortMap &ports)
    : errors_(errors), log_(log), ports_(ports) {}

CommTransport::~CommTransport() {
  CloseAll();
}

PortRecord *CommTransport::rowFor(std::int32_t deviceId) {
  // records_ is indexed by the ID itself, and only 1 to kMaxDeviceId are used.
  if (deviceId < 1 || deviceId > kMaxDeviceId) {
    return nullptr;
  }
  return &records_[static_cast<std::size_t>(deviceId)];
}

const PortRecord *CommTransport::record(std::int32_t deviceId) const {
  if (deviceId < 1 || deviceId > kMaxDeviceId) {
    return nullptr;
  }
  return &records_[static_cast<std::size_t>(deviceId)];
}

bool CommTransport::isHeldHere(const std::string &devicePath) const {
  // Compares exact path strings; two spellings of the same device count as different.
  return std::any_of(records_.begin(), records_.end(),
                     [&](const PortRecord &r) { return r.IsOpen && r.devicePath == devicePath; });
}

std::int32_t CommTransport::EnumeratePorts(std::vector<std::string> &names) {
  return listPorts(ports_.table(), names);
}

std::int32_t CommTransport::listPorts(const PortMap::Table &table, std::vector<std::string> &names) const {
  names.clear();
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    const std::string &path = table.devicePath(n);
    // Skips unmapped numbers and devices open in this transport. Probing those would open a device
    // this process already uses.
    if (path.empty() || isHeldHere(path)) {
      continue;
    }
    // The probe: opened and closed within the listing, its settings untouched.
    // A network address is listed as configured: connecting to a server to
    // list it would take its serial port from whoever is using it.
    if (isNetAddressText(path) || probeSerialPort(path)) {
      names.push_back(portNameFor(n));
    }
  }
  return static_cast<std::int32_t>(names.size());
}

std::int32_t CommTransport::ParsePortName(const std::string &portName, std::int32_t &portNumber,
                                          std::string &detail) {
  portNumber = 0;
  detail.clear();
  const std::vector<std::string> pieces = splitAtBlanks(portName);
  // "COM:5" has no blank, so it is one piece and is refused. "com: 5" is accepted as port 5.
  if (pieces.size() < 2) {
    detail = "Not enough fields in specified port name:  " + portName;
    return rc::InvalidPortName;
  }
  const std::string kind = upper(pieces[0]);
  if (kind != "COM:") {
    detail = "Unknown port name specified:  " + kind;
    return rc::InvalidPortName;
  }
  // A second piece with no leading digits gives port number 0, yet the call still returns Ok.
  portNumber = leadingNumber(pieces[1]);
  return rc::Ok;
}

int CommTransport::portNumberOf(const std::string &listedName) {
  // Exact and case-sensitive: "COM: 7" gives 7, while "com: 7" or "COM:7" gives 0.
  return listedName.rfind("COM: ", 0) == 0 ? leadingNumber(listedName.substr(5)) : 0;
}

int CommTransport::BorrowPortNumber(const std::string &devicePath) {
  // One snapshot of the table serves both loops, so they agree on which numbers are mapped.
  const PortMap::Table table = ports_.table();
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    if (table.devicePath(n) == devicePath) {
      return n;
    }
  }
  std::vector<std::string> usable;
  listPorts(table, usable);
  // When every number is an override or in use, kLastPort is lent, replacing whatever it held.
  int port = PortMap::kLastPort;
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    // A number this run already lent to another device stays with it.
    if (table.source(n) != "override" &&
        std::find(usable.begin(), usable.end(), portNameFor(n)) == usable.end()) {
      port = n;
      break;
    }
  }
  ports_.setOverride(port, devicePath);
  return port;
}

std::int32_t CommTransport::OpenPort(std::int32_t deviceId, const std::string &portName) {
  log_.AddCommLogEntry(
      CommLogValue::text("Attempt to open port:  ID=" + std::to_string(deviceId) + ", Name=" + portName),
      CommLogKind::Comm);
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr) {
    errors_.RaiseError(deviceId, rc::InvalidDevice,
                       "Device ID " + std::to_string(deviceId) + " is out of range.");
    return rc::InvalidDevice;
  }
  if (rec->IsOpen) {
    // A record is never reused while open: the caller closes first, so this only guards the descriptor.
    rec->device.reset();
  }
  *rec = PortRecord{};

  std::int32_t portNumber = 0;
  std::string detail;
  if (const std::int32_t named = ParsePortName(portName, portNumber, detail); named != rc::Ok) {
    errors_.RaiseError(deviceId, named, detail);
    return named;
  }
  rec->PortKind = 0;
  rec->PortNumber = portNumber;
  const std::string path = ports_.devicePath(rec->PortNumber);
  if (path.empty()) {
    errors_.RaiseError(deviceId, rc::PortErrorBase + ENODEV,
                       "Port access error:  No device is mapped to port number " +
                           std::to_string(rec->PortNumber) + ".");
    return rc::PortErrorBase + ENODEV;
  }
  if (isHeldHere(path)) {
    errors_.RaiseError(deviceId, rc::PortErrorBase + EBUSY,
                       "Port access error:  " + describePortError(EBUSY, path));
    return rc::PortErrorBase + EBUSY;
  }
  std::string why;
  int err = 0;
  if (isNetAddressText(path)) {
    if (const std::optional<NetAddress> address = parseNetAddress(path, &why)) {
      // A network path that does not parse fails with EINVAL, and `why` names the port number and
      // the parser's words.
      rec->device = openNetworkPort(*address, connectTimeoutMs_, interrupt_, err, why);
    } else {
      err = EINVAL;
      why = "port number " + std::to_string(rec->PortNumber) + " maps to " + why + ".";
    }
  } else {
    rec->device = openSerialPort(path, err, &why);
  }
  if (!rec->device) {
    // The result is PortErrorBase plus the error number, so ENOENT becomes PortErrorBase + 2.
    errors_.RaiseError(deviceId, rc::PortErrorBase + err,
                       "Port access error:  " + (why.empty() ? describePortError(err, path) : why));
    return rc::PortErrorBase + err;
  }
  // Path and IsOpen are set only on success, so a failed open leaves the record closed with an
  // empty path.
  rec->devicePath = path;
  rec->IsOpen = true;
  rec->Gone = false;
  return rc::Ok;
}

// A device that hung up (adapter unplugged, the other end of a pseudo-terminal
// closed) never comes back on this descriptor: the port is closed, so the link
// reads as lost instead of failing every later exchange.
void CommTransport::closeIfGone(std::int32_t deviceId, int err) {
  if (err == EIO || err == ENXIO || err == ENODEV) {
    ClosePort(deviceId);
    if (PortRecord *rec = rowFor(deviceId)) {
      // Set after ClosePort, which leaves Gone alone. It stays true until OpenPort resets the
      // record, and CloseAll skips it because it is no longer open.
      rec->Gone = true;
    }
  }
}

bool CommTransport::PortGone(std::int32_t deviceId) const {
  const PortRecord *rec = record(deviceId);
  return rec != nullptr && rec->Gone;
}

std::int32_t CommTransport::portFailure(std::int32_t deviceId, int err, const char *context) {
  const PortRecord *rec = record(deviceId);
  // The message is built before closeIfGone() runs, while the device can still describe its own
  // failure.
  errors_.RaiseError(deviceId, rc::PortErrorBase + err,
                     context + (rec == nullptr   ? describePortError(err, std::string())
                                : rec->device ? rec->device->describeFailure(err, rec->devicePath)
                                              : describePortError(err, rec->devicePath)));
  closeIfGone(deviceId, err);
  return rc::PortErrorBase + err;
}

bool CommTransport::CheckLink(std::int32_t deviceId) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    return false;
  }
  // Bytes waiting stay where they are for the next exchange.
  if (!rec->device->hungUp()) {
    return true;
  }
  portFailure(deviceId, EIO, "Receiving from port access error:  ");
  return false;
}

void CommTransport::ClosePort(std::int32_t deviceId) {
  log_.AddCommLogEntry(CommLogValue::text("Close port:  ID=" + std::to_string(deviceId)), CommLogKind::Comm);
  PortRecord *rec = rowFor(deviceId);
  if (rec != nullptr && rec->IsOpen) {
    rec->IsOpen = false;
    rec->device.reset();
    rec->devicePath.clear();
  }
}

void CommTransport::CloseAll() {
  for (PortRecord &rec : records_) {
    if (rec.IsOpen) {
      // Replacing the whole record destroys its device, which puts the device's settings back, and
      // clears every other field.
      rec = PortRecord{};
    }
  }
}

void CommTransport::GetPortInfo(std::int32_t deviceId, bool &isOpen, std::string &portName,
                                std::string &settings) const {
  isOpen = false;
  portName.clear();
  settings.clear();
  const PortRecord *rec = record(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    return;
  }
  isOpen = true;
  portName = portNameFor(rec->PortNumber);
  settings = rec->device->settingsText();
}

bool CommTransport::interruptPending() const {
  return kv::interruptPending(interrupt_);
}

std::int32_t CommTransport::WriteText(std::int32_t deviceId, const std::string &text) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    errors_.RaiseError(deviceId, rc::PortNotOpen, "Port ID# " + std::to_string(deviceId) + " is not open.");
    return rc::PortNotOpen;
  }
  // A pending interrupt fails the call at once with EINTR. That is not a gone error, so the port
  // stays open.
  if (interruptPending()) {
    return portFailure(deviceId, EINTR, "Sending to port access error:  ");
  }
  if (const int err = rec->device->write(text, kWriteTimeoutMs, interrupt_); err != 0) {
    return portFailure(deviceId, err, "Sending to port access error:  ");
  }
  return rc::Ok;
}

std::int32_t CommTransport::ReadBytes(std::int32_t deviceId, std::int32_t room, std::int32_t offset,
                                      std::int32_t &count, std::uint8_t *buffer) {
  count = 0;
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    errors_.RaiseError(deviceId, rc::PortNotOpen, "Port ID# " + std::to_string(deviceId) + " is not open.");
    return rc::PortNotOpen;
  }
  if (interruptPending()) {
    return portFailure(deviceId, EINTR, "Receiving from port access error:  ");
  }
  // The buffer must hold offset plus min(room, kReceiveBufferSize) bytes. A room of 0 or less
  // returns Ok with count 0.
  if (room <= 0 || buffer == nullptr || offset < 0) {
    return rc::Ok;
  }
  const std::size_t want = static_cast<std::size_t>(std::min(room, kReceiveBufferSize));
  std::size_t got = 0;
  if (const int err = rec->device->read(buffer + offset, want, got); err != 0) {
    return portFailure(deviceId, err, "Receiving from port access error:  ");
  }
  count = static_cast<std::int32_t>(got);
  return rc::Ok;
}

bool CommTransport::WaitReadable(std::int32_t deviceId, int timeoutMs) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    return false;
  }
  // Returns false for an unknown or closed ID without raising an error, unlike ReadBytes.
  return rec->device->wait(timeoutMs, interrupt_);
}

} // namespace kv
