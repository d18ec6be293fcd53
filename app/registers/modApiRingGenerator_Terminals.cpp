// Terminal switches and the feed resistor, registers 44 to 47.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// These are masks within register 46's single value; for example, openPlus with reverse sets 1 | 8
// = 9.
constexpr std::int32_t kOpenPlusBit = 1;
constexpr std::int32_t kOpenMinusBit = 2;
constexpr std::int32_t kShortBit = 4;
constexpr std::int32_t kReverseBit = 8;

// Shared by the external switch (45) and the ground switch (47), which each hold one on/off value;
// on stays false unless the read succeeds.
std::int32_t getSwitch(ApiSystem &api, std::int32_t id, std::int32_t reg, bool &on) {
  on = false;
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, id, reg, "N", p); r != rc::Ok) {
    return r;
  }
  on = boolAt(p, 0);
  return rc::Ok;
}

std::int32_t setSwitch(ApiSystem &api, std::int32_t id, std::int32_t reg, bool on) {
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  // The switch state goes out as bit(on), the register's single value.
  return setRegister(api, id, reg, bit(on));
}

} // namespace

std::int32_t GetFeedResistor(ApiSystem &api, std::int32_t DeviceID, std::int32_t &selection) {
  selection = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // The register 44 read asks for two numbers, but only the first is the selection.
  if (const auto r = getRegister(api, DeviceID, 44, "NN", p); r != rc::Ok) {
    return r;
  }
  selection = intAt(p, 0);
  return rc::Ok;
}

std::int32_t SetFeedResistor(ApiSystem &api, std::int32_t DeviceID, std::int32_t selection) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // The selection is written as the single value of register 44.
  return setRegister(api, DeviceID, 44, selection);
}

std::int32_t GetExternalSwitch(ApiSystem &api, std::int32_t DeviceID, bool &on) {
  return getSwitch(api, DeviceID, 45, on);
}

std::int32_t SetExternalSwitch(ApiSystem &api, std::int32_t DeviceID, bool on) {
  return setSwitch(api, DeviceID, 45, on);
}

std::int32_t GetLineSwitches(ApiSystem &api, std::int32_t DeviceID, bool &openPlus, bool &openMinus,
                             bool &shortLine, bool &reverse) {
  // All four flags are cleared first, so a failure reports every switch off.
  openPlus = openMinus = shortLine = reverse = false;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 46, "N", p); r != rc::Ok) {
    return r;
  }
  // Each flag tests its own bit, so 6 reads as openMinus and shortLine set and the other two
  // clear; higher bits are ignored.
  const std::int32_t bits = intAt(p, 0);
  openPlus = (bits & kOpenPlusBit) != 0;
  openMinus = (bits & kOpenMinusBit) != 0;
  shortLine = (bits & kShortBit) != 0;
  reverse = (bits & kReverseBit) != 0;
  return rc::Ok;
}

std::int32_t SetLineSwitches(ApiSystem &api, std::int32_t DeviceID, bool openPlus, bool openMinus,
                             bool shortLine, bool reverse) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // All four flags are written together, so a switch passed as false is cleared, not kept.
  const std::int32_t bits = (openPlus ? kOpenPlusBit : 0) | (openMinus ? kOpenMinusBit : 0) |
                            (shortLine ? kShortBit : 0) | (reverse ? kReverseBit : 0);
  return setRegister(api, DeviceID, 46, bits);
}

std::int32_t GetGroundSwitch(ApiSystem &api, std::int32_t DeviceID, bool &on) {
  return getSwitch(api, DeviceID, 47, on);
}

std::int32_t SetGroundSwitch(ApiSystem &api, std::int32_t DeviceID, bool on) {
  return setSwitch(api, DeviceID, 47, on);
}

} // namespace kv
