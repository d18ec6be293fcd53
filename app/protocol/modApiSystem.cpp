// Connections and raw text.
#include "app/protocol/modApiSystem.h"

#include "app/protocol/modApiSystem_Row.h"

#include <algorithm>
#include <cstdint>

namespace kv {

ApiSystem::ApiSystem(CommLog &log, PortMap &ports, const Clock &clock)
    : log_(log), clock_(clock), errors_(log), transport_(errors_, log, ports) {
  rows_.reserve(static_cast<std::size_t>(kMaxDeviceId) + 1);
  for (std::int32_t id = 0; id <= kMaxDeviceId; ++id) {
    rows_.push_back(std::make_unique<DeviceRow>(transport_, id));
  }
}

ApiSystem::~ApiSystem() {
  transport_.CloseAll();
}

ApiSystem::DeviceRow *ApiSystem::row(std::int32_t deviceId) const {
  if (deviceId < 0 || deviceId > kMaxDeviceId) {
    return nullptr;
  }
  return rows_[static_cast<std::size_t>(deviceId)].get();
}

DeviceContext ApiSystem::context(std::int32_t deviceId) {
  return DeviceContext{deviceId, errors_, log_, clock_, row(deviceId)->link};
}

const AsyncState *ApiSystem::asyncState(std::int32_t deviceId) const {
  const DeviceRow *r = row(deviceId);
  return r != nullptr ? &r->async : nullptr;
}

bool ApiSystem::IsDeviceOpen(std::int32_t deviceId) const {
  return deviceId >= 1 && deviceId <= kMaxDeviceId && row(deviceId)->IsOpen;
}

std::int32_t ApiSystem::OpenDevice(const std::string &portName, std::int32_t &deviceId) {
  deviceId = 0;
  std::int32_t id = 1;
  while (id <= kMaxDeviceId && row(id)->IsOpen) {
    ++id;
  }
  if (id > kMaxDeviceId) {
    return rc::NoDeviceIdAvailable;
  }
  // The ID is handed out even when opening fails, so that its errors can be fetched.
  deviceId = id;
  errors_.ResetErrors(id);
  ResetAsync(id);
  ClearFrame(id);
  ResetDecoder(id);
  transport_.ClosePort(id);

  std::int32_t result = transport_.OpenPort(id, portName);
  if (result != rc::Ok) {
    return result;
  }
  DeviceRow &r = *row(id);
  r.IsOpen = true;
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    errors_.ResetErrors(id);
    ParameterList identity;
    result = CommandGet(id, true, kIdentityRegister, kIdentitySignature, identity);
    if (result == rc::Ok) {
      break;
    }
    ResetDecoder(id);
  }
  // A silent port stays open until this ID is opened again, which closes it first.
  if (result != rc::Ok) {
    r.IsOpen = false;
  }
  return result;
}

std::int32_t ApiSystem::CloseDevice(std::int32_t deviceId) {
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  transport_.ClosePort(deviceId);
  row(deviceId)->IsOpen = false;
  return rc::Ok;
}

std::int32_t ApiSystem::ListPorts(std::vector<std::string> &names) {
  return transport_.EnumeratePorts(names);
}

std::int32_t ApiSystem::GetConnectionInfo(std::int32_t deviceId, bool &isOpen, std::string &portName,
                                          std::string &settings) {
  isOpen = false;
  portName.clear();
  settings.clear();
  // Asking after the connection is the refresh loop's look at the link, so a
  // device that went away is noticed here, before the tick's reads would
  // meet it one after the other.
  if (!IsDeviceOpen(deviceId) || (!transport_.CheckLink(deviceId) && closeIfPortGone(deviceId))) {
    return rc::InvalidDevice;
  }
  transport_.GetPortInfo(deviceId, isOpen, portName, settings);
  return rc::Ok;
}

std::int32_t ApiSystem::SendRawText(std::int32_t deviceId, const std::string &text) {
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  return transport_.WriteText(deviceId, text);
}

std::int32_t ApiSystem::ReceiveRawText(std::int32_t deviceId, std::string &text, std::int32_t waitMs) {
  text.clear();
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  WaitTimer timer;
  timer.StartWaitTimer(clock_);
  // A buffer of its own: a raw read never disturbs frames held by the decoder.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kRawReadSize));
  for (;;) {
    std::int32_t count = 0;
    const std::int32_t result = transport_.ReadBytes(deviceId, kRawReadSize, 0, count, buffer.data());
    if (result != rc::Ok) {
      errors_.AddErrorDetail(deviceId, "Waiting to get raw text.");
      return result;
    }
    text.append(reinterpret_cast<const char *>(buffer.data()), static_cast<std::size_t>(count));
    const std::uint32_t elapsed = timer.GetWaitElapsedMs(clock_);
    if (waitMs < 0 || elapsed > static_cast<std::uint32_t>(waitMs)) {
      return rc::Ok;
    }
    const std::int64_t remaining = static_cast<std::int64_t>(waitMs) - elapsed + 1;
    transport_.WaitReadable(deviceId, static_cast<int>(std::min<std::int64_t>(remaining, INT32_MAX)));
  }
}

} // namespace kv
