#include "app/registers/RefreshRead.h"

#include "app/protocol/modApiSystem.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/transport/NetAddress.h"

namespace kv {

namespace {

void readDeviceErrorLog(ApiSystem &api, std::int32_t DeviceID, std::vector<DeviceErrorEntryRead> &entries) {
  std::int32_t count = 0, second = 0;
  if (GetDeviceErrorCount(api, DeviceID, count, second) != 0) {
    return;
  }
  if (count > 0) {
    std::int32_t index = -1;
    for (;;) {
      DeviceErrorEntryRead entry;
      std::int32_t next = 0;
      entry.entryClass = index;
      if (ReadDeviceErrorEntry(api, DeviceID, entry.entryClass, entry.flags, entry.code, entry.count, entry.timeMs,
                               next, entry.message) != 0) {
        break;
      }
      if (entry.entryClass >= 0) {
        entries.push_back(std::move(entry));
      }
      index = next;
      if (index < 0) {
        break;
      }
    }
  }
  ClearDeviceErrors(api, DeviceID);
}

} // namespace

ConnectionStatusRead ReadConnectionStatus(ApiSystem &api, std::int32_t DeviceID, bool readDeviceErrors) {
  ConnectionStatusRead s;
  for (;;) {
    QueuedErrorRead e;
    if (api.errors().GetNextError(DeviceID, e.code, e.text, e.detail) != 0 || e.code == 0) {
      break;
    }
    s.errors.push_back(std::move(e));
  }
  if (readDeviceErrors) {
    readDeviceErrorLog(api, DeviceID, s.deviceErrors);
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
  if (api.GetAsyncCount(DeviceID, count) != 0 || count <= 0) {
    return responses;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    AsyncResponseRead r;
    if (api.GetAsyncResponse(DeviceID, i, r.kind, r.params, r.description) == 0) {
      responses.push_back(std::move(r));
    }
  }
  api.ClearAsync(DeviceID);
  return responses;
}

} // namespace kv
