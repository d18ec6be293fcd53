// What the refresh loop reads besides the panels, as plain values: the
// connection's queued errors, the instrument's internal-error log, the state
// of the link and the asynchronous responses that arrived. Read on the
// instrument session's thread, shown by the window.
#pragma once

#include "app/protocol/DeviceResponse.h"
#include "app/registers/DeviceErrorLog.h"
#include "app/protocol/ParameterList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class ApiSystem;

struct QueuedErrorRead {
  std::int32_t code = 0;
  std::string text;
  std::string detail;
};

struct ConnectionStatusRead {
  // Oldest first; drained from the connection's queue.
  std::vector<QueuedErrorRead> errors;
  // The internal-error log, when it was due to be read; when the walk was
  // cut, why (empty otherwise).
  std::vector<DeviceErrorLogEntry> deviceErrors;
  std::string deviceErrorLogCut;
  bool connected = false;
  std::string portName;
  std::string portSettings;
  // The server behind the port, when the open port is a network address.
  std::string networkAddress;
};

// Drains the error queue, walks and clears the internal-error log when
// `readDeviceErrors`, then asks for the state of the link (which notices an
// instrument that went away).
ConnectionStatusRead ReadConnectionStatus(ApiSystem &api, std::int32_t DeviceID, bool readDeviceErrors);

struct AsyncResponseRead {
  ResponseKind kind{};
  ParameterList params;
  std::string description;
};

// Every asynchronous response that arrived, in order; the store is cleared.
std::vector<AsyncResponseRead> ReadAsyncResponses(ApiSystem &api, std::int32_t DeviceID);

} // namespace kv
