/*
 * Gathers the state the refresh loop shows besides the panels: queued connection errors, the
 * internal-error log, the link status and asynchronous responses. Each read drains or clears its
 * source, so the next call sees only items that are new.
 */
#include "app/registers/RefreshRead.h"

#include "app/protocol/modApiSystem.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/transport/NetAddress.h"

namespace kv {

namespace {

void readDeviceErrorLog(ApiSystem &api, std::int32_t DeviceID, ConnectionStatusRead &s) {
  std::int32_t count = 0, second = 0;
  // If the count cannot be read, the log is neither walked nor cleared, so its entries are still
  // there for the next attempt.
  if (GetDeviceErrorCount(api, DeviceID, count, second) != 0) {
    return;
  }
  if (count > 0) {
    DeviceErrorLogWalk walk = ReadDeviceErrorLog(api, DeviceID, count);
    s.deviceErrors = std::move(walk.Entries);
    if (walk.Cut) {
      s.deviceErrorLogCut = DeviceErrorLogCutDetail(walk, count);
    }
  }
  ClearDeviceErrors(api, DeviceID);
}

} // namespace

ConnectionStatusRead ReadConnectionStatus(ApiSystem &api, std::int32_t DeviceID, bool readDeviceErrors) {
  ConnectionStatusRead s;
  for (;;) {
    QueuedErrorRead e;
    // The drain stops at the first failed fetch or at an error code of 0.
    if (api.errors().GetNextError(DeviceID, e.code, e.text, e.detail) != 0 || e.code == 0) {
      break;
    }
    s.errors.push_back(std::move(e));
  }
  if (readDeviceErrors) {
    readDeviceErrorLog(api, DeviceID, s);
  }
  api.GetConnectionInfo(DeviceID, s.connected, s.portName, s.portSettings);
  if (const PortRecord *rec = api.transport().record(DeviceID);
      s.connected && rec != nullptr && rec->IsOpen && isNetAddressText(rec->devicePath)) {
    s.networkAddress = rec->devicePath;
  }
  return s;
}

std::vector<AsyncResponseRead> ReadAsyncResponses(ApiSystem &api, std::int32_t DeviceID) {
  std::vector<AsyncResponseRead> responses;
  std::int32_t count = 0;
  // When the count cannot be read or none are pending, the store is left uncleared.
  if (api.GetAsyncCount(DeviceID, count) != 0 || count <= 0) {
    return responses;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    AsyncResponseRead r;
    // A response that fails to read is skipped, and the clear below still discards it.
    if (api.GetAsyncResponse(DeviceID, i, r.kind, r.params, r.description) == 0) {
      responses.push_back(std::move(r));
    }
  }
  api.ClearAsync(DeviceID);
  return responses;
}

} // namespace kv
