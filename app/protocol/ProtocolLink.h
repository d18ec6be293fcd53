// What the encoder and the decoder of one device need around them: the port
// (as a byte link), the error queue, the communication log and the clock.
// The connection object binds these to the serial transport; tests and the
// fuzzer bind them to scripted byte sources.
#pragma once

#include "app/diagnostics/DeviceErrors.h"
#include "app/diagnostics/modLogger.h"
#include "app/utility/kvClock.h"

#include <cstdint>
#include <string>

namespace kv {

class ByteLink {
public:
  virtual ~ByteLink() = default;
  // Writes the bytes of `text`; a result code (errors already queued).
  virtual std::int32_t writeText(const std::string &text) = 0;
  // Copies at most `room` waiting bytes to `dest`; count 0 when none wait.
  virtual std::int32_t readBytes(std::int32_t room, std::uint8_t *dest, std::int32_t &count) = 0;
  // Sleeps until bytes (or a port error) wait, or timeoutMs passes.
  virtual bool waitReadable(int timeoutMs) = 0;
  // Whether the port is open (reads of a closed port queue an error).
  virtual bool isOpen() const = 0;
};

// A millisecond stopwatch on the 32-bit tick count, correct across its wrap-around.
class WaitTimer {
public:
  void StartWaitTimer(const Clock &clock) { start_ = static_cast<std::uint32_t>(clock.tickMs()); }
  std::uint32_t GetWaitElapsedMs(const Clock &clock) const {
    return static_cast<std::uint32_t>(clock.tickMs()) - start_;
  }

private:
  std::uint32_t start_ = 0;
};

struct DeviceContext {
  std::int32_t deviceId;
  ErrorQueue &errors;
  CommLog &log;
  const Clock &clock;
  ByteLink &link;
  // Started when the transaction's frame went out; the decoder stops waiting
  // for bytes once the transaction's deadline has passed. None: no deadline.
  const WaitTimer *responseTimer = nullptr;
};

} // namespace kv
