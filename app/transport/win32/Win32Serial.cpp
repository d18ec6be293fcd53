// The Windows side of a serial port: \\.\COMn opened with CreateFileW for
// overlapped I/O, configured through its DCB. A wait is an overlapped read of
// one byte beside the interrupt event: WaitCommEvent would do without the
// byte, but Wine's fails at once on ports without modem lines (the
// pseudo-terminals the tests run on).
#include "app/transport/SerialDevice.h"

#include "app/transport/PortMap.h"
#include "app/utility/win32/WideText.h"

#include <algorithm>

#include <cerrno>
#include <windows.h>

namespace kv {

namespace {

// The system's error codes as port errors, so that results read as on Linux.
int portErrorOf(DWORD code) {
  switch (code) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_NETPATH:
  case ERROR_BAD_UNIT:
  case ERROR_DEV_NOT_EXIST:
    return ENOENT;
  case ERROR_ACCESS_DENIED:
    return EACCES;
  case ERROR_SHARING_VIOLATION:
  case ERROR_BUSY:
    return EBUSY;
  case ERROR_INVALID_FUNCTION:
  case ERROR_NOT_SUPPORTED:
    return ENOTTY;
  case ERROR_SEM_TIMEOUT:
  case WAIT_TIMEOUT:
    return kPortTimedOut;
  default:
    // The device went away (ERROR_DEVICE_NOT_CONNECTED, ERROR_BAD_COMMAND,
    // ERROR_GEN_FAILURE, ...) or failed in a way no other number says better.
    return EIO;
  }
}

// A manual-reset event for one kind of overlapped operation.
class Event {
public:
  Event() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() {
    if (handle_ != nullptr) {
      ::CloseHandle(handle_);
    }
  }
  Event(const Event &) = delete;
  Event &operator=(const Event &) = delete;
  HANDLE get() const { return handle_; }

private:
  HANDLE handle_;
};

class Win32SerialDevice final : public SerialDevice {
public:
  Win32SerialDevice(HANDLE port, const DCB &before, const COMMTIMEOUTS &timeoutsBefore)
      : port_(port), before_(before), timeoutsBefore_(timeoutsBefore) {}
  ~Win32SerialDevice() override {
    // Whatever the port had before; a device that vanished cannot take it,
    // and is closed all the same.
    ::SetCommState(port_, &before_);
    ::SetCommTimeouts(port_, &timeoutsBefore_);
    ::CloseHandle(port_);
  }
  Win32SerialDevice(const Win32SerialDevice &) = delete;
  Win32SerialDevice &operator=(const Win32SerialDevice &) = delete;

  int write(const std::string &bytes, int timeoutMs, InterruptHandle interrupt) override {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED &ov = fresh(writeOv_, writeEvent_);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
      DWORD written = 0;
      if (!::WriteFile(port_, bytes.data() + done, chunk, &written, &ov)) {
        if (::GetLastError() != ERROR_IO_PENDING) {
          return portErrorOf(::GetLastError());
        }
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        const int ended = finish(ov, left, interrupt, written);
        if (ended != 0) {
          return ended;
        }
      }
      if (written == 0 && ::GetTickCount64() >= deadline) {
        return kPortTimedOut;
      }
      done += written;
    }
    return 0;
  }

  int read(std::uint8_t *dest, std::size_t room, std::size_t &count) override {
    count = 0;
    if (room == 0) {
      return 0;
    }
    if (havePeek_) {
      *dest++ = peek_;
      --room;
      count = 1;
      havePeek_ = false;
    }
    // Only what waits is asked for, so the read never waits itself.
    DWORD flags = 0;
    COMSTAT status{};
    if (!::ClearCommError(port_, &flags, &status)) {
      return count > 0 ? 0 : EIO; // a port that cannot be asked any more is gone
    }
    if (status.cbInQue == 0 || room == 0) {
      return count == 0 && goneSeen_ ? EIO : 0;
    }
    OVERLAPPED &ov = fresh(readOv_, readEvent_);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(room, status.cbInQue));
    if (!::ReadFile(port_, dest, want, &got, &ov)) {
      if (::GetLastError() != ERROR_IO_PENDING) {
        return count > 0 ? 0 : portErrorOf(::GetLastError());
      }
      const int ended = finish(ov, kReadSettleMs, kNoInterrupt, got);
      if (ended != 0 && ended != kPortTimedOut && count == 0) {
        return ended;
      }
    }
    count += got;
    return 0;
  }

  bool wait(int timeoutMs, InterruptHandle interrupt) override {
    if (goneSeen_ || havePeek_) {
      return true; // the read that follows hands it on
    }
    DWORD flags = 0;
    COMSTAT status{};
    if (!::ClearCommError(port_, &flags, &status)) {
      goneSeen_ = true;
      return true;
    }
    if (status.cbInQue > 0 || interruptPending(interrupt)) {
      return true;
    }
    if (timeoutMs <= 0) {
      return false;
    }
    // The read ends with the first byte or after the time-out; the driver's
    // time-out is a second guard beside the wait's own.
    COMMTIMEOUTS firstByte{MAXDWORD, MAXDWORD, static_cast<DWORD>(timeoutMs), 0, 0};
    ::SetCommTimeouts(port_, &firstByte);
    OVERLAPPED &ov = fresh(waitOv_, waitEvent_);
    DWORD got = 0;
    int ended = 0;
    if (!::ReadFile(port_, &peek_, 1, &got, &ov)) {
      ended = ::GetLastError() == ERROR_IO_PENDING ? finish(ov, static_cast<DWORD>(timeoutMs), interrupt, got)
                                                   : portErrorOf(::GetLastError());
    }
    havePeek_ = got == 1;
    if (ended == 0 || ended == kPortTimedOut) {
      return havePeek_;
    }
    if (ended != EINTR) {
      goneSeen_ = true;
    }
    return true; // the read that follows reports the interrupt or the failure
  }

  bool hungUp() override {
    DWORD flags = 0;
    COMSTAT status{};
    return !::ClearCommError(port_, &flags, &status);
  }

  std::string settingsText() const override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port_, &dcb)) {
      return {};
    }
    const char *parity = "n";
    switch (dcb.Parity) {
    case ODDPARITY:
      parity = "o";
      break;
    case EVENPARITY:
      parity = "e";
      break;
    case MARKPARITY:
      parity = "m";
      break;
    case SPACEPARITY:
      parity = "s";
      break;
    default:
      break;
    }
    const char *stop = dcb.StopBits == TWOSTOPBITS ? "2" : dcb.StopBits == ONE5STOPBITS ? "1.5" : "1";
    return std::to_string(dcb.BaudRate) + "," + parity + "," + std::to_string(dcb.ByteSize) + "," + stop;
  }

private:
  static OVERLAPPED &fresh(OVERLAPPED &ov, const Event &event) {
    ov = OVERLAPPED{};
    ov.hEvent = event.get();
    ::ResetEvent(ov.hEvent);
    return ov;
  }

  // Waits for a pending operation, the interrupt or the time-out; 0 when the
  // operation completed (`transferred` its count), EINTR, kPortTimedOut or the
  // operation's own error. An operation that did not complete is ended
  // before this returns.
  int finish(OVERLAPPED &ov, DWORD timeoutMs, InterruptHandle interrupt, DWORD &transferred) {
    HANDLE waitOn[2] = {ov.hEvent, static_cast<HANDLE>(interrupt)};
    const DWORD r = ::WaitForMultipleObjects(interrupt != nullptr ? 2 : 1, waitOn, FALSE, timeoutMs);
    if (r == WAIT_OBJECT_0) {
      return ::GetOverlappedResult(port_, &ov, &transferred, FALSE) ? 0 : portErrorOf(::GetLastError());
    }
    transferred = cancel(ov);
    return r == WAIT_OBJECT_0 + 1 ? EINTR : kPortTimedOut;
  }

  // Ends a pending operation and waits until the system lets go of it; what
  // it transferred before the end. The OVERLAPPEDs are members, so one that a
  // broken driver never lets go of stays valid while the port is open.
  DWORD cancel(OVERLAPPED &ov) {
    ::CancelIoEx(port_, &ov);
    DWORD transferred = 0;
    if (::WaitForSingleObject(ov.hEvent, kCancelTimeoutMs) != WAIT_OBJECT_0) {
      goneSeen_ = true; // a driver that does not let go is not a port to go on with
      return 0;
    }
    ::GetOverlappedResult(port_, &ov, &transferred, FALSE);
    return transferred;
  }

  static constexpr DWORD kCancelTimeoutMs = 2000;
  // How long a read of bytes already waiting may take before it is ended.
  static constexpr DWORD kReadSettleMs = 100;

  HANDLE port_;
  DCB before_;
  COMMTIMEOUTS timeoutsBefore_;
  Event readEvent_;
  Event writeEvent_;
  Event waitEvent_;
  OVERLAPPED readOv_{};
  OVERLAPPED writeOv_{};
  OVERLAPPED waitOv_{};
  // The byte a wait read; the next read hands it on first.
  std::uint8_t peek_ = 0;
  bool havePeek_ = false;
  // A wait met the device gone: the next empty read reports it.
  bool goneSeen_ = false;
};

HANDLE openPortHandle(const std::string &path, int &err) {
  const HANDLE port = ::CreateFileW(wideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  err = port == INVALID_HANDLE_VALUE ? portErrorOf(::GetLastError()) : 0;
  return port;
}

} // namespace

bool interruptPending(InterruptHandle interrupt) {
  return interrupt != nullptr && ::WaitForSingleObject(static_cast<HANDLE>(interrupt), 0) == WAIT_OBJECT_0;
}

std::unique_ptr<SerialDevice> openSerialPort(const std::string &path, int &err, std::string *why) {
  const HANDLE port = openPortHandle(path, err);
  if (port == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  auto fail = [&](int code) {
    ::CloseHandle(port);
    err = code;
    return nullptr;
  };
  DCB before{};
  before.DCBlength = sizeof before;
  COMMTIMEOUTS timeoutsBefore{};
  if (!::GetCommState(port, &before) || !::GetCommTimeouts(port, &timeoutsBefore)) {
    if (why != nullptr) {
      *why = path + " is not a serial port.";
    }
    return fail(ENOTTY);
  }
  DCB dcb = before;
  dcb.BaudRate = 115200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  // No flow control of either kind; DTR and RTS are raised, as opening a
  // serial port on Linux leaves them.
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // Reads return at once with what waits (and only what waits is read);
  // writes have no time-out of the driver's (the transport waits for them).
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
  if (!::SetupComm(port, 32000, 8192) || !::SetCommState(port, &dcb) || !::SetCommTimeouts(port, &timeouts)) {
    const int code = portErrorOf(::GetLastError());
    ::SetCommState(port, &before);
    ::SetCommTimeouts(port, &timeoutsBefore);
    return fail(code);
  }
  err = 0;
  return std::make_unique<Win32SerialDevice>(port, before, timeoutsBefore);
}

bool probeSerialPort(const std::string &path) {
  int err = 0;
  const HANDLE port = openPortHandle(path, err);
  if (port == INVALID_HANDLE_VALUE) {
    return false;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  const bool isPort = ::GetCommState(port, &dcb) != 0;
  ::CloseHandle(port);
  return isPort;
}

std::string platformPortErrorText(int err, const std::string &, const std::string &where) {
  switch (err) {
  case EACCES:
    return "Access denied" + where + ": another program is using this serial port, or your user may not open it.";
  case EBUSY:
    return "Port in use" + where + ": another program is using this serial port.";
  case ENOENT:
  case ENXIO:
  case ENODEV:
    return "No such port" + where + ": the serial port does not exist or its adapter is unplugged.";
  case ENOTTY:
    return "Not a serial port" + where + ".";
  default:
    return {};
  }
}

std::vector<std::string> defaultSerialDevices() {
  // Port number n is COMn: the names Windows itself gives its serial ports.
  std::vector<std::string> devices;
  for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
    devices.push_back("\\\\.\\COM" + std::to_string(n));
  }
  return devices;
}

} // namespace kv
