// The operating system's side of a serial port: opening and configuring a
// device, moving bytes, waiting for them, and the plain-words causes of its
// failures. One implementation per platform (posix/ on termios and poll(),
// win32/ on the Win32 communications API); the transport above them is the
// same everywhere.
//
// Failures are port error numbers, the same on every platform: the POSIX
// errno values (ENOENT, EACCES, EBUSY, EIO, EINTR, ...), to which the Win32
// side maps the system's own error codes, so that a result code (10000 plus
// the number) means the same thing on Linux and on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct NetAddress;

// What ends every wait on a port at once (a command-line tool's Ctrl-C): on
// POSIX a descriptor that is readable while an interrupt waits, on Windows an
// event that is set.
#ifdef _WIN32
using InterruptHandle = void *;
inline const InterruptHandle kNoInterrupt = nullptr;
#else
using InterruptHandle = int;
inline constexpr InterruptHandle kNoInterrupt = -1;
#endif

// The port error for "timed out" as Linux numbers it, on every platform
// (Windows' C library gives ETIMEDOUT another value).
inline constexpr int kPortTimedOut = 110;

// True while an interrupt waits on `interrupt` (it stays pending until its
// owner takes it).
bool interruptPending(InterruptHandle interrupt);

// One open serial device, configured raw 8N1 at 115200 bit/s with no flow
// control and the modem control lines left as opening leaves them.
// Destroying it puts back the settings the device had before and closes it.
class SerialDevice {
public:
  virtual ~SerialDevice() = default;
  // Writes every byte, waiting at most timeoutMs for the driver to take them;
  // 0 or a port error (EINTR when the interrupt came first, kPortTimedOut).
  virtual int write(const std::string &bytes, int timeoutMs, InterruptHandle interrupt) = 0;
  // Copies at most `room` waiting bytes to `dest` without waiting; `count` is
  // 0 when none wait. 0 or a port error (EIO when the device went away).
  virtual int read(std::uint8_t *dest, std::size_t room, std::size_t &count) = 0;
  // Sleeps until bytes wait, the device fails or goes away, the interrupt
  // comes, or timeoutMs passes. True when a read is worth trying.
  virtual bool wait(int timeoutMs, InterruptHandle interrupt) = 0;
  // Asks, without reading, whether the device went away (hung up, unplugged).
  virtual bool hungUp() = 0;
  // The settings as the port reports them: "115200,n,8,1".
  virtual std::string settingsText() const = 0;
  // The plain-words cause of the port error `err` this device last gave
  // (a network server's words name the server, not a device node).
  virtual std::string describeFailure(int err, const std::string &devicePath) const;
};

// Opens a device the way every port is used here. Null with `err` set (a
// port error) on failure; `why`, when given, receives a plain-words cause for
// refusals that no error number describes.
std::unique_ptr<SerialDevice> openSerialPort(const std::string &path, int &err, std::string *why = nullptr);
// Connects to the network serial server at `address` within timeoutMs, as one more kind of port. Null with
// `err` set and `why` in plain words on failure; an interrupt ends the
// connecting at once. Not available on every platform (the Windows build
// says so).
std::unique_ptr<SerialDevice> openNetworkPort(const NetAddress &address, int timeoutMs, InterruptHandle interrupt,
                                              int &err, std::string &why);
// Whether the device can be opened as a port now: opened and closed again
// without changing any of its settings.
bool probeSerialPort(const std::string &path);
// A plain-words description of a port error from opening or using `devicePath`.
std::string describePortError(int err, const std::string &devicePath);
// The platform's own words for the errors it names differently (permission,
// a port in use, no such port); empty for the rest. `where` is " (path)" or
// empty. For describePortError.
std::string platformPortErrorText(int err, const std::string &devicePath, const std::string &where);
// The devices that port numbers 1, 2, ... take when nothing maps them: the
// serial devices present on POSIX, \\.\COM1 ... \\.\COM20 on Windows.
std::vector<std::string> defaultSerialDevices();

} // namespace kv
