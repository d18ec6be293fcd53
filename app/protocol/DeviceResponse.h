// One decoded response of the instrument and the kinds it can be.
#pragma once

#include "app/protocol/ParameterList.h"

#include <cstdint>

namespace kv {

enum class ResponseKind : std::int32_t {
  Data = 0,
  Ok = 1,
  CommandError = 2,
  SystemError = 3,
  PowerUp = 4,
  HardFault = 5,
  DataBlock = 6,
};

// The class of a decoded frame: none yet, a response ("$") or asynchronous ("!").
enum class FrameClass : std::int32_t { None = 0, Response = 1, Async = 2 };

struct DeviceResponse {
  bool IsComplete = false;
  ResponseKind Kind = ResponseKind::Data;
  ParameterList Params;
};

} // namespace kv
