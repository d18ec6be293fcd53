// Line state and off-hook detection, registers 30 to 32.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

// Covers line status through three registers: hook state in register 30, which is only read here,
// the off-hook action in 31 and the hook-detection settings in 32. Each call checks that the
// device is open; getters zero their outputs and unpack GET replies by position.
std::int32_t GetHookState(ApiSystem &api, std::int32_t DeviceID, bool &offHook) {
  offHook = false;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 30, "N", p); r != rc::Ok) {
    return r;
  }
  offHook = boolAt(p, 0);
  return rc::Ok;
}

std::int32_t GetOffHookAction(ApiSystem &api, std::int32_t DeviceID, std::int32_t &action) {
  action = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 31, "N", p); r != rc::Ok) {
    return r;
  }
  action = intAt(p, 0);
  return rc::Ok;
}

std::int32_t SetOffHookAction(ApiSystem &api, std::int32_t DeviceID, std::int32_t action) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return setRegister(api, DeviceID, 31, action);
}

std::int32_t GetHookDetectSettings(ApiSystem &api, std::int32_t DeviceID, double &currentThreshold,
                                   double &impedanceThreshold, std::int32_t &currentDelayMs,
                                   std::int32_t &impedanceDelayMs, std::int32_t &blindTimeMs) {
  currentThreshold = 0.0;
  impedanceThreshold = 0.0;
  currentDelayMs = 0;
  impedanceDelayMs = 0;
  blindTimeMs = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Five fields in order: current threshold, impedance threshold, then three integer times
  // (current delay, impedance delay and blind time).
  if (const auto r = getRegister(api, DeviceID, 32, "NNNNN", p); r != rc::Ok) {
    return r;
  }
  currentThreshold = numberAt(p, 0);
  impedanceThreshold = numberAt(p, 1);
  currentDelayMs = intAt(p, 2);
  impedanceDelayMs = intAt(p, 3);
  blindTimeMs = intAt(p, 4);
  return rc::Ok;
}

std::int32_t SetHookDetectSettings(ApiSystem &api, std::int32_t DeviceID, double currentThreshold,
                                   double impedanceThreshold, std::int32_t currentDelayMs,
                                   std::int32_t impedanceDelayMs, std::int32_t blindTimeMs) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Only the two thresholds are clamped; the three times are sent as given.
  const ParameterInput values[] = {ClampToInt16Range(currentThreshold), ClampToInt16Range(impedanceThreshold),
                                   currentDelayMs, impedanceDelayMs, blindTimeMs};
  // Each field is its own DO on register 32, with item k running from 1 to 5 and taking values[k -
  // 1]. A failure at k = 3 leaves both thresholds already written.
  for (std::int32_t k = 1; k <= 5; ++k) {
    if (const auto r = doRegister(api, DeviceID, 32, {k, values[k - 1]}, "N"); r != rc::Ok) {
      return r;
    }
  }
  return rc::Ok;
}

} // namespace kv
