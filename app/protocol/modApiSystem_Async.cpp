// The buffer of asynchronous responses of each device.
#include "app/protocol/modApiSystem.h"

#include "app/protocol/modApiSystem_Row.h"

namespace kv {

// Does nothing when row finds no row for the ID. Unlike the other calls here, it does not require
// the connection to be open.
void ApiSystem::ResetAsync(std::int32_t deviceId) {
  if (DeviceRow *r = row(deviceId)) {
    r->async.ResetAsync();
  }
}

// Copies every response of the frame just decoded into the device's asynchronous buffer. Once the
// buffer is full, each further response queues AsyncBufferFull and overwrites the last slot. With
// capacity K and two extra responses, the buffer still holds K entries, and slot K-1 keeps only
// the newest.
void ApiSystem::storeAsyncFrame(std::int32_t deviceId, DeviceRow &r) {
  std::int32_t count = 0;
  r.decoder.GetDecodedFrameInfo(count);
  for (std::int32_t i = 0; i < count; ++i) {
    if (r.async.AsyncCount >= AsyncState::kMaxAsyncResponses) {
      // Full: the newest response takes the last slot.
      errors_.RaiseError(deviceId, rc::AsyncBufferFull, "");
      r.async.AsyncCount = AsyncState::kMaxAsyncResponses - 1;
    }
    r.async.AsyncResponses[static_cast<std::size_t>(r.async.AsyncCount)] =
        r.decoder.Responses[static_cast<std::size_t>(i)];
    r.async.AsyncCount += 1;
  }
}

std::int32_t ApiSystem::GetAsyncCount(std::int32_t deviceId, std::int32_t &count) {
  count = 0;
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  count = row(deviceId)->async.AsyncCount;
  return rc::Ok;
}

std::int32_t ApiSystem::GetAsyncResponse(std::int32_t deviceId, std::int32_t index, ResponseKind &kind,
                                         ParameterList &params, std::string &description) {
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  const AsyncState &async = row(deviceId)->async;
  // The valid range is 0 up to, but not including, AsyncCount, so the bound named in the message
  // is exclusive.
  if (index < 0 || index >= async.AsyncCount) {
    errors_.RaiseError(deviceId, rc::ParameterOutOfRange,
                       "The passed 'ResponseIndex' parameter must be between 0 and " +
                           std::to_string(async.AsyncCount) + ".");
    return rc::ParameterOutOfRange;
  }
  const DeviceResponse &response = async.AsyncResponses[static_cast<std::size_t>(index)];
  kind = response.Kind;
  params = response.Params;
  description = DescribeResponse(response);
  return rc::Ok;
}

std::int32_t ApiSystem::ClearAsync(std::int32_t deviceId) {
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  // Only the count is reset. The stored responses stay in the array until later frames overwrite
  // them.
  row(deviceId)->async.AsyncCount = 0;
  return rc::Ok;
}

} // namespace kv
