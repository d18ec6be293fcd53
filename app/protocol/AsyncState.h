// The per-device state that spans frames: whether a response is awaited, the
// frame-ID counter, and the buffer of asynchronous responses.
#pragma once

#include "app/protocol/DeviceResponse.h"

#include <cstdint>
#include <vector>

namespace kv {

struct AsyncState {
  static constexpr std::int32_t kMaxAsyncResponses = 100;
  static constexpr std::int32_t kFrameIdModulus = 100; // frame IDs run 1 … 99, 0, 1 …

  bool AwaitingResponse = false;
  bool FrameIdEnabled = true;
  std::int32_t CurrentFrameId = 0;
  std::int32_t AsyncCount = 0;
  std::vector<DeviceResponse> AsyncResponses = std::vector<DeviceResponse>(kMaxAsyncResponses);

  void ResetAsync() {
    AwaitingResponse = false;
    AsyncCount = 0;
    FrameIdEnabled = true;
    CurrentFrameId = 0;
  }
};

} // namespace kv
