#include "app/transport/modCommTransport.h"

#include "app/transport/NetAddress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kv {

namespace {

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
  if (text.empty()) {
    return pieces;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    pieces.push_back(text.substr(start, blank - start));
    if (blank == std::string::npos) {
      return pieces;
    }
    start = blank + 1;
  }
}

// The numeric value of the leading digits; 0 when there are none.
std::int32_t leadingNumber(const std::string &text) {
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

int speedOf(speed_t s) {
  switch (s) {
  case B9600:
    return 9600;
  case B19200:
    return 19200;
  case B38400:
    return 38400;
  case B57600:
    return 57600;
  case B115200:
    return 115200;
  case B230400:
    return 230400;
  default:
    return 0;
  }
}

} // namespace

std::string describePortErrno(int err, const std::string &devicePath) {
  const std::string where = devicePath.empty() ? std::string() : " (" + devicePath + ")";
  switch (err) {
  case EACCES:
  case EPERM: {
    std::string group = "dialout";
    struct stat st {};
    if (!devicePath.empty() && ::stat(devicePath.c_str(), &st) == 0) {
      struct group gr {};
      struct group *found = nullptr;
      char buf[1024];
      if (::getgrgid_r(st.st_gid, &gr, buf, sizeof buf, &found) == 0 && found != nullptr) {
        group = found->gr_name;
      }
    }
    return "Permission denied" + where + ": your user may not use this serial port; add it to the \"" +
           group + "\" group and log in again.";
  }
  case ENOENT:
  case ENXIO:
  case ENODEV:
    return "No such device" + where + ": the serial port does not exist or its adapter is unplugged.";
  case EBUSY:
    return "Device busy" + where + ": another program is using this serial port.";
  case EIO:
    return "Input/output error" + where + ": the serial port failed or was disconnected.";
  case ETIMEDOUT:
    return "Timed out" + where + ": the serial port did not accept the data in time.";
  case EINTR:
    return "Interrupted" + where + ": the wait for the serial port was cancelled.";
  default:
    return std::string(std::strerror(err)) + where + ".";
  }
}

struct SavedTerminal {
  termios settings{};
};

void SavedTerminalDeleter::operator()(SavedTerminal *saved) const {
  delete saved;
}

namespace {

// The terminal this program runs in (its controlling terminal, "/dev/tty"):
// commands written there would land on the user's screen.
bool isOwnTerminal(int fd) {
  pid_t session = 0;
  return ::ioctl(fd, TIOCGSID, &session) == 0 && session == ::getsid(0);
}

// Opens the node and checks that it is a terminal this program may take.
// Changes nothing on the device.
int openUnchanged(const std::string &path, std::string *why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  auto fail = [fd](int err) {
    ::close(fd);
    errno = err;
    return -1;
  };
  if (!::isatty(fd)) {
    return fail(ENOTTY);
  }
  if (isOwnTerminal(fd)) {
    if (why != nullptr) {
      *why = path + " is the terminal this program runs in, not a serial port for the instrument.";
    }
    return fail(EBUSY);
  }
  // flock keeps two programs off one instrument even for root, whom TIOCEXCL does not stop.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  }
  return fd;
}

} // namespace

int openSerialDevice(const std::string &path, SavedTerminalPtr *saved, std::string *why) {
  const int fd = openUnchanged(path, why);
  if (fd < 0) {
    return -1;
  }
  auto fail = [fd](int err) {
    ::close(fd);
    errno = err;
    return -1;
  };
  termios before{};
  if (::tcgetattr(fd, &before) != 0) {
    return fail(errno);
  }
  termios tio = before;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    const int err = errno;
    ::tcsetattr(fd, TCSANOW, &before);
    return fail(err);
  }
  ::ioctl(fd, TIOCEXCL); // best effort: not every driver supports it
  if (saved != nullptr) {
    saved->reset(new SavedTerminal{before});
  }
  return fd;
}

void closeSerialDevice(int fd, const SavedTerminal *saved) {
  if (fd < 0) {
    return;
  }
  ::ioctl(fd, TIOCNXCL);
  if (saved != nullptr) {
    // Whatever the device had before, hang-up on close included; a device
    // that vanished cannot take it, and is closed all the same.
    ::tcsetattr(fd, TCSANOW, &saved->settings);
  }
  ::close(fd);
}

bool probeSerialDevice(const std::string &path) {
  const int fd = openUnchanged(path, nullptr);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

CommTransport::CommTransport(ErrorQueue &errors, CommLog &log, PortMap &ports)
    : errors_(errors), log_(log), ports_(ports) {}

CommTransport::~CommTransport() {
  CloseAll();
}

PortRecord *CommTransport::rowFor(std::int32_t deviceId) {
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
    if (path.empty() || isHeldHere(path)) {
      continue;
    }
    // The probe: opened and closed within the listing, its settings untouched.
    // A network address is listed as configured: connecting to a server to
    // list it would take its serial port from whoever is using it.
    if (isNetAddressText(path) || probeSerialDevice(path)) {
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
  if (pieces.size() < 2) {
    detail = "Not enough fields in specified port name:  " + portName;
    return rc::InvalidPortName;
  }
  const std::string kind = upper(pieces[0]);
  if (kind != "COM:") {
    detail = "Unknown port name specified:  " + kind;
    return rc::InvalidPortName;
  }
  portNumber = leadingNumber(pieces[1]);
  return rc::Ok;
}

int CommTransport::portNumberOf(const std::string &listedName) {
  return listedName.rfind("COM: ", 0) == 0 ? leadingNumber(listedName.substr(5)) : 0;
}

int CommTransport::BorrowPortNumber(const std::string &devicePath) {
  const PortMap::Table table = ports_.table();
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    if (table.devicePath(n) == devicePath) {
      return n;
    }
  }
  std::vector<std::string> usable;
  listPorts(table, usable);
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
    closeSerialDevice(rec->fd, rec->saved.get());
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
                       "Port access error:  " + describePortErrno(EBUSY, path));
    return rc::PortErrorBase + EBUSY;
  }
  if (isNetAddressText(path)) {
    return openNetPort(deviceId, *rec, path);
  }
  std::string why;
  const int fd = openSerialDevice(path, &rec->saved, &why);
  if (fd < 0) {
    const int err = errno;
    errors_.RaiseError(deviceId, rc::PortErrorBase + err,
                       "Port access error:  " + (why.empty() ? describePortErrno(err, path) : why));
    return rc::PortErrorBase + err;
  }
  rec->fd = fd;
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
  errors_.RaiseError(deviceId, rc::PortErrorBase + err,
                     context + describePortErrno(err, rec != nullptr ? rec->devicePath : std::string()));
  closeIfGone(deviceId, err);
  return rc::PortErrorBase + err;
}

bool CommTransport::CheckLink(std::int32_t deviceId) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    return false;
  }
  if (rec->net) {
    return checkNetLink(deviceId, *rec);
  }
  // No events asked for: a hang-up is reported anyway, and bytes waiting
  // stay where they are for the next exchange.
  pollfd p{rec->fd, 0, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLHUP | POLLNVAL))) {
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
    rec->net.reset();
    closeSerialDevice(rec->fd, rec->saved.get());
    rec->fd = -1;
    rec->devicePath.clear();
    rec->saved.reset();
  }
}

void CommTransport::CloseAll() {
  for (PortRecord &rec : records_) {
    if (rec.IsOpen) {
      closeSerialDevice(rec.fd, rec.saved.get());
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
  if (rec->net) {
    settings = netSettings(*rec);
    return;
  }
  termios tio{};
  if (::tcgetattr(rec->fd, &tio) != 0) {
    return;
  }
  const char parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 'o' : 'e') : 'n';
  int bits = 8;
  switch (tio.c_cflag & CSIZE) {
  case CS5:
    bits = 5;
    break;
  case CS6:
    bits = 6;
    break;
  case CS7:
    bits = 7;
    break;
  default:
    bits = 8;
    break;
  }
  settings = std::to_string(speedOf(::cfgetospeed(&tio))) + "," + parity + "," + std::to_string(bits) + "," +
             ((tio.c_cflag & CSTOPB) ? "2" : "1");
}

bool CommTransport::interruptPending() const {
  if (interruptFd_ < 0) {
    return false;
  }
  pollfd p{interruptFd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

std::int32_t CommTransport::WriteText(std::int32_t deviceId, const std::string &text) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    errors_.RaiseError(deviceId, rc::PortNotOpen, "Port ID# " + std::to_string(deviceId) + " is not open.");
    return rc::PortNotOpen;
  }
  if (interruptPending()) {
    return portFailure(deviceId, EINTR, "Sending to port access error:  ");
  }
  if (rec->net) {
    return writeNet(deviceId, *rec, text);
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(rec->fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    int err = errno;
    if (n < 0 && err == EINTR) {
      continue;
    }
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p[2] = {{rec->fd, POLLOUT, 0}, {interruptFd_, POLLIN, 0}};
      const int ready = left > 0 ? ::poll(p, interruptFd_ >= 0 ? 2 : 1, static_cast<int>(left)) : 0;
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (interruptFd_ >= 0 && (p[1].revents & POLLIN)) {
        err = EINTR;
      } else if (ready > 0 && !(p[0].revents & (POLLERR | POLLNVAL))) {
        continue;
      } else {
        err = left > 0 && (p[0].revents & (POLLERR | POLLHUP)) ? EIO : ETIMEDOUT;
      }
    }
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
  if (room <= 0 || buffer == nullptr || offset < 0) {
    return rc::Ok;
  }
  const std::size_t want = static_cast<std::size_t>(std::min(room, kReceiveBufferSize));
  if (rec->net) {
    return readNet(deviceId, *rec, want, buffer + offset, count);
  }
  for (;;) {
    const ssize_t n = ::read(rec->fd, buffer + offset, want);
    int err = errno;
    if (n > 0) {
      count = static_cast<std::int32_t>(n);
      return rc::Ok;
    }
    if (n == 0) {
      // With VMIN=0 a read of 0 means nothing waits, unless the device hung up
      // (adapter unplugged), which would otherwise look like silence forever.
      // Every read that finds nothing is followed by a wait, and the wait sees
      // a hang-up at once, so the read after it knows.
      if (!rec->HangUpSeen) {
        return rc::Ok;
      }
      err = EIO;
    }
    if (n < 0 && err == EINTR) {
      continue;
    }
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
      return rc::Ok;
    }
    return portFailure(deviceId, err, "Receiving from port access error:  ");
  }
}

bool CommTransport::WaitReadable(std::int32_t deviceId, int timeoutMs) {
  PortRecord *rec = rowFor(deviceId);
  if (rec == nullptr || !rec->IsOpen) {
    return false;
  }
  if (rec->net) {
    return waitNet(*rec, timeoutMs);
  }
  pollfd p[2] = {{rec->fd, POLLIN, 0}, {interruptFd_, POLLIN, 0}};
  for (;;) {
    const int r = ::poll(p, interruptFd_ >= 0 ? 2 : 1, std::max(0, timeoutMs));
    if (r < 0 && errno == EINTR) {
      continue; // a signal cuts the wait short; the caller's deadline loop waits again
    }
    if (r > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      rec->HangUpSeen = true;
    }
    return r > 0;
  }
}

} // namespace kv
