#include "app/transport/posix/PosixSerial.h"

#include "app/transport/PortMap.h"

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

static_assert(kPortTimedOut == ETIMEDOUT, "port errors are Linux's errno values");

namespace {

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

std::string platformPortErrorText(int err, const std::string &devicePath, const std::string &where) {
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
  default:
    return {};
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

// Closes a descriptor that could not be made a port, keeping the cause in errno.
int closeFailed(int fd, int err) {
  ::close(fd);
  errno = err;
  return -1;
}

// Opens the node and checks that it is a terminal this program may take.
// Changes nothing on the device.
int openUnchanged(const std::string &path, std::string *why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  auto fail = [fd](int err) { return closeFailed(fd, err); };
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
  auto fail = [fd](int err) { return closeFailed(fd, err); };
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

namespace {

class PosixSerialDevice final : public SerialDevice {
public:
  PosixSerialDevice(int fd, SavedTerminalPtr saved) : fd_(fd), saved_(std::move(saved)) {}
  ~PosixSerialDevice() override { closeSerialDevice(fd_, saved_.get()); }
  PosixSerialDevice(const PosixSerialDevice &) = delete;
  PosixSerialDevice &operator=(const PosixSerialDevice &) = delete;

  int write(const std::string &text, int timeoutMs, InterruptHandle interrupt) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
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
        pollfd p[2] = {{fd_, POLLOUT, 0}, {interrupt, POLLIN, 0}};
        const int ready = left > 0 ? ::poll(p, interrupt >= 0 ? 2 : 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) {
          continue;
        }
        if (interrupt >= 0 && (p[1].revents & POLLIN)) {
          err = EINTR;
        } else if (ready > 0 && !(p[0].revents & (POLLERR | POLLNVAL))) {
          continue;
        } else {
          err = left > 0 && (p[0].revents & (POLLERR | POLLHUP)) ? EIO : ETIMEDOUT;
        }
      }
      return err;
    }
    return 0;
  }

  int read(std::uint8_t *dest, std::size_t room, std::size_t &count) override {
    count = 0;
    for (;;) {
      const ssize_t n = ::read(fd_, dest, room);
      int err = errno;
      if (n > 0) {
        count = static_cast<std::size_t>(n);
        return 0;
      }
      if (n == 0) {
        // With VMIN=0 a read of 0 means nothing waits, unless the device hung up
        // (adapter unplugged), which would otherwise look like silence forever.
        // Every read that finds nothing is followed by a wait, and the wait sees
        // a hang-up at once, so the read after it knows.
        if (!hangUpSeen_) {
          return 0;
        }
        err = EIO;
      }
      if (n < 0 && err == EINTR) {
        continue;
      }
      if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
        return 0;
      }
      return err;
    }
  }

  bool wait(int timeoutMs, InterruptHandle interrupt) override {
    pollfd p[2] = {{fd_, POLLIN, 0}, {interrupt, POLLIN, 0}};
    for (;;) {
      const int r = ::poll(p, interrupt >= 0 ? 2 : 1, std::max(0, timeoutMs));
      if (r < 0 && errno == EINTR) {
        continue; // a signal cuts the wait short; the caller's deadline loop waits again
      }
      if (r > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        hangUpSeen_ = true;
      }
      return r > 0;
    }
  }

  bool hungUp() override {
    // No events asked for: a hang-up is reported anyway.
    pollfd p{fd_, 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLNVAL)) != 0;
  }

  std::string settingsText() const override {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
      return {};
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
    return std::to_string(speedOf(::cfgetospeed(&tio))) + "," + parity + "," + std::to_string(bits) + "," +
           ((tio.c_cflag & CSTOPB) ? "2" : "1");
  }

private:
  int fd_;
  SavedTerminalPtr saved_;
  // A wait on the port saw it hang up: the next empty read is the hang-up's,
  // not silence. Set by the wait, so that an empty read costs no poll of its own.
  bool hangUpSeen_ = false;
};

} // namespace

bool interruptPending(InterruptHandle interrupt) {
  if (interrupt < 0) {
    return false;
  }
  pollfd p{interrupt, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

std::unique_ptr<SerialDevice> openSerialPort(const std::string &path, int &err, std::string *why) {
  SavedTerminalPtr saved;
  const int fd = openSerialDevice(path, &saved, why);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  err = 0;
  return std::make_unique<PosixSerialDevice>(fd, std::move(saved));
}

bool probeSerialPort(const std::string &path) {
  return probeSerialDevice(path);
}

std::vector<std::string> defaultSerialDevices() {
  return PortMap::scanSerialDevices("/dev", "/sys");
}

} // namespace kv
