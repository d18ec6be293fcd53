// The pending frame of each device.
#include "app/protocol/modApiSystem.h"

#include "app/protocol/modApiSystem_Row.h"

namespace kv {

// These calls check only that the ID has a row, not that the connection is open. The open check is
// left to callers such as runTransaction.
std::int32_t ApiSystem::AddCommand(std::int32_t deviceId, CommandKind kind, std::int32_t registerNumber,
                                   SetOperator op, const ParameterList &params,
                                   const std::string &expectedSignature) {
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  DeviceContext ctx = context(deviceId);
  return r->frame.AddCommand(ctx, kind, registerNumber, op, params, expectedSignature);
}

// Passes the device's asynchronous state as well as the context, unlike TransmitFrame, which gets
// only the context.
std::int32_t ApiSystem::SendFrame(std::int32_t deviceId) {
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  DeviceContext ctx = context(deviceId);
  return r->frame.SendFrame(ctx, r->async);
}

std::int32_t ApiSystem::TransmitFrame(std::int32_t deviceId) {
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  DeviceContext ctx = context(deviceId);
  return r->frame.TransmitFrame(ctx);
}

void ApiSystem::ClearFrame(std::int32_t deviceId) {
  if (DeviceRow *r = row(deviceId)) {
    r->frame.ClearFrame();
  }
}

// isSent is cleared first, so an unknown ID yields an empty text and false.
std::string ApiSystem::GetFrameText(std::int32_t deviceId, bool &isSent) const {
  isSent = false;
  const DeviceRow *r = row(deviceId);
  return r != nullptr ? r->frame.GetFrameText(isSent) : std::string();
}

// An unknown ID returns 0, the same as an empty frame, so callers cannot tell the two apart from
// this value.
std::int32_t ApiSystem::GetCommandCount(std::int32_t deviceId) const {
  const DeviceRow *r = row(deviceId);
  return r != nullptr ? r->frame.GetCommandCount() : 0;
}

// Returns false for an unknown ID; kind and expectedSignature are then left as the caller passed
// them.
bool ApiSystem::GetCommandInfo(std::int32_t deviceId, std::int32_t index, CommandKind &kind,
                               std::string &expectedSignature) const {
  const DeviceRow *r = row(deviceId);
  return r != nullptr && r->frame.GetCommandInfo(index, kind, expectedSignature);
}

} // namespace kv
