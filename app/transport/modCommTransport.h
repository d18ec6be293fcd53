// The serial transport: lists, opens and closes serial ports for device IDs and
// moves bytes. It knows nothing of frames. The operating system's side of a
// port is a SerialDevice (termios and poll() on POSIX, the communications API
// on Windows); waiting is a sleep with a deadline that an interrupt ends. A
// port number may also map to a network serial server (tcp://HOST:PORT,
// rfc2217://HOST:PORT): one more kind of SerialDevice (POSIX only for now).
#pragma once

#include "app/diagnostics/DeviceErrors.h"
#include "app/diagnostics/ResultCodes.h"
#include "app/diagnostics/modLogger.h"
#include "app/transport/PortMap.h"
#include "app/transport/SerialDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct PortRecord {
  bool IsOpen = false;
  std::int32_t PortKind = 0; // 0 = serial port named "COM:"
  std::int32_t PortNumber = 0;
  // The port in use (the role of the port control); none when closed.
  std::unique_ptr<SerialDevice> device;
  std::string devicePath; // what the port number mapped to when it was opened (a node or an address)
  bool Gone = false; // closed because the device went away, until opened again
};

class CommTransport {
public:
  static constexpr int kReceiveBufferSize = 32000;
  static constexpr int kTransmitBufferSize = 8192;
  static constexpr int kBaudRate = 115200;
  // How long a write may wait for the driver to take its bytes before it fails.
  static constexpr int kWriteTimeoutMs = 2000;
  // How long opening a network port may take: the name, the connection and
  // the negotiation together.
  static constexpr int kConnectTimeoutMs = 5000;

  CommTransport(ErrorQueue &errors, CommLog &log, PortMap &ports);
  ~CommTransport();
  CommTransport(const CommTransport &) = delete;
  CommTransport &operator=(const CommTransport &) = delete;

  // The ports 1..20 that can be opened now, as "COM: n", ascending.
  std::int32_t EnumeratePorts(std::vector<std::string> &names);
  std::int32_t OpenPort(std::int32_t deviceId, const std::string &portName);
  void ClosePort(std::int32_t deviceId);
  void closeIfGone(std::int32_t deviceId, int err);
  // True when the port was closed because the device went away (hung up,
  // unplugged) and has not been opened since.
  bool PortGone(std::int32_t deviceId) const;
  // Asks the port, without reading from it, whether its device is still
  // there. A device that hung up is met here as a read would meet it: the
  // same port error is queued and the port is closed as gone. Returns whether
  // the port is (still) open.
  bool CheckLink(std::int32_t deviceId);
  void GetPortInfo(std::int32_t deviceId, bool &isOpen, std::string &portName, std::string &settings) const;
  std::int32_t WriteText(std::int32_t deviceId, const std::string &text);
  // Copies at most `room` waiting bytes into buffer[offset...]; count 0 when none wait.
  std::int32_t ReadBytes(std::int32_t deviceId, std::int32_t room, std::int32_t offset, std::int32_t &count,
                         std::uint8_t *buffer);

  // Sleeps until bytes wait on the port, the port fails or hangs up,
  // an interrupt is pending, or timeoutMs passes. True when a read is worth
  // trying (bytes or an error to report); false on time-out or when the port
  // is not open.
  bool WaitReadable(std::int32_t deviceId, int timeoutMs);

  // What ends every wait on a port at once (a command-line tool's Ctrl-C): a
  // descriptor that becomes readable (POSIX) or an event that is set
  // (Windows); kNoInterrupt for none. While it is pending, reads and writes
  // fail with PortErrorBase + EINTR ("Interrupted"), so a transaction ends
  // within one wait instead of at its time-out. Taking the interrupt (reading
  // the descriptor empty, resetting the event) is the owner's business.
  void setInterruptDescriptor(InterruptHandle interrupt) { interrupt_ = interrupt; }
  void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }

  // Gives a device node (the simulated instrument's, or one the user names
  // directly) a port number for this run: the number already mapped to it,
  // else the lowest number not lent earlier in this run whose own device
  // cannot be opened now (nothing mapped, an empty motherboard UART, an
  // unplugged adapter), else the last.
  int BorrowPortNumber(const std::string &devicePath);

  // Closes every open port (program shutdown).
  void CloseAll();

  const PortRecord *record(std::int32_t deviceId) const;
  PortMap &portMap() { return ports_; }

  static std::string portNameFor(int portNumber) { return "COM: " + std::to_string(portNumber); }
  // The naming rule OpenPort applies: the name split at every single blank
  // has at least two pieces, the first is "COM:" in any case, and the port
  // number is the leading digits of the second (0 when none). rc::Ok, or
  // rc::InvalidPortName with the detail line that OpenPort queues.
  static std::int32_t ParsePortName(const std::string &portName, std::int32_t &portNumber,
                                    std::string &detail);
  // The number of a name as the listing gives it ("COM: 7" -> 7); 0 for any other text.
  static int portNumberOf(const std::string &listedName);

private:
  std::int32_t listPorts(const PortMap::Table &table, std::vector<std::string> &names) const;
  PortRecord *rowFor(std::int32_t deviceId);
  bool isHeldHere(const std::string &devicePath) const;
  bool interruptPending() const;
  // Queues the port error err (context, then its plain-words cause), closes a
  // port whose device went away, and returns the result code.
  std::int32_t portFailure(std::int32_t deviceId, int err, const char *context);

  ErrorQueue &errors_;
  CommLog &log_;
  PortMap &ports_;
  std::array<PortRecord, kMaxDeviceId + 1> records_{};
  InterruptHandle interrupt_ = kNoInterrupt;
  int connectTimeoutMs_ = kConnectTimeoutMs;
};

} // namespace kv
