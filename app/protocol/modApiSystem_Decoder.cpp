// The frame decoder of each device.
#include "app/protocol/modApiSystem.h"

#include "app/protocol/modApiSystem_Row.h"

namespace kv {

// Each wrapper here looks up the row and builds a fresh DeviceContext for the ID on every call. An
// unknown ID returns InvalidDevice, and the void calls ignore it.
std::int32_t ApiSystem::DecodeFrame(std::int32_t deviceId) {
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  DeviceContext ctx = context(deviceId);
  return r->decoder.DecodeFrame(ctx);
}

// responseCount is zeroed first, so an unknown ID reports no responses along with
// FrameClass::None.
FrameClass ApiSystem::GetDecodedFrameInfo(std::int32_t deviceId, std::int32_t &responseCount) const {
  responseCount = 0;
  const DeviceRow *r = row(deviceId);
  return r != nullptr ? r->decoder.GetDecodedFrameInfo(responseCount) : FrameClass::None;
}

std::int32_t ApiSystem::GetDecodedResponse(std::int32_t deviceId, std::int32_t index,
                                           DeviceResponse &response) {
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  DeviceContext ctx = context(deviceId);
  return r->decoder.GetDecodedResponse(ctx, index, response);
}

void ApiSystem::ResetDecoder(std::int32_t deviceId) {
  if (DeviceRow *r = row(deviceId)) {
    DeviceContext ctx = context(deviceId);
    r->decoder.ResetDecoder(ctx);
  }
}

void ApiSystem::DumpDecoderState(std::int32_t deviceId) {
  if (DeviceRow *r = row(deviceId)) {
    DeviceContext ctx = context(deviceId);
    r->decoder.DumpDecoderState(ctx);
  }
}

} // namespace kv
