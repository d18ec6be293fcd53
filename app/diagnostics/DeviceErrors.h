// The per-device error queue: every failing operation of the link (transport,
// protocol, registers, capture decoding) queues its result code with detail
// lines; the main loop fetches them oldest first. It sits below the transport
// beside the communication log, so that every layer above can raise through it.
#pragma once

#include "app/diagnostics/ResultCodes.h"
#include "app/diagnostics/modLogger.h"

#include <array>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct ErrorRecord {
  bool IsPending = false;
  std::int32_t Code = 0;
  std::string Detail; // lines joined by CR LF
};

struct DeviceErrors {
  std::vector<ErrorRecord> Errors = std::vector<ErrorRecord>(11);
  std::int32_t ErrorsUsed = 0;
  std::int32_t TimeoutCount = 0; // response time-outs in a row
};

class ErrorQueue {
public:
  explicit ErrorQueue(CommLog &log) : log_(log) {}

  // Queues an error on IDs 1..100 and logs it for every ID.
  void RaiseError(std::int32_t deviceId, std::int32_t code, const std::string &detail);
  // Adds a context line to the newest queued error.
  void AddErrorDetail(std::int32_t deviceId, const std::string &text);
  // Always returns 0; `code` is 0 when nothing is pending (and the queue then starts over).
  std::int32_t GetNextError(std::int32_t deviceId, std::int32_t &code, std::string &text,
                            std::string &detail);
  void ResetErrors(std::int32_t deviceId);

  // The row of an ID 1..100, or nullptr.
  DeviceErrors *row(std::int32_t deviceId);

private:
  CommLog &log_;
  std::array<DeviceErrors, kMaxDeviceId + 1> rows_{};
  // Raised by the instrument session, read by the window (capture decoding).
  std::mutex mutex_;
};

} // namespace kv
