// The BNC analog output (register 48) and input (49).
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// Reads and writes the BNC analog output through register 48 and the BNC analog input through
// register 49. Each getter zeroes its outputs, checks that the device is open, then GETs the
// register and unpacks its fields by position, so any failure leaves the caller with zeros plus
// the error code. Each setter goes through setPort, which sends a selector and one value as a DO
// command. Selector 1 sets the mode and selector 2 sets the gain; gains pass through
// ClampToInt16Range before they are sent.
constexpr std::int32_t kModeSelector = 1;
constexpr std::int32_t kGainSelector = 2;

std::int32_t setPort(ApiSystem &api, std::int32_t id, std::int32_t reg, std::int32_t selector,
                     ParameterInput value) {
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  // The expected reply shape follows the register: two numbers for 48 and three for any other
  // register. These are the same field counts that GetBncOutput and GetBncInput read back.
  return doRegister(api, id, reg, {selector, value}, reg == 48 ? "NN" : "NNN");
}

} // namespace

std::int32_t GetBncOutput(ApiSystem &api, std::int32_t DeviceID, std::int32_t &mode, double &gain) {
  // Outputs are cleared before the open check, so even an InvalidDevice return leaves defined
  // values.
  mode = 0;
  gain = 0.0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 48, "NN", p); r != rc::Ok) {
    return r;
  }
  mode = intAt(p, 0);
  gain = numberAt(p, 1);
  return rc::Ok;
}

std::int32_t SetBncOutputMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t mode) {
  return setPort(api, DeviceID, 48, kModeSelector, mode);
}

std::int32_t SetBncOutputGain(ApiSystem &api, std::int32_t DeviceID, double gain) {
  return setPort(api, DeviceID, 48, kGainSelector, ClampToInt16Range(gain));
}

std::int32_t GetBncInput(ApiSystem &api, std::int32_t DeviceID, std::int32_t &mode, double &volts,
                         double &gain) {
  mode = 0;
  volts = 0.0;
  gain = 0.0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // The input reply carries one more field than the output reply: mode, then volts, then gain.
  if (const auto r = getRegister(api, DeviceID, 49, "NNN", p); r != rc::Ok) {
    return r;
  }
  mode = intAt(p, 0);
  volts = numberAt(p, 1);
  gain = numberAt(p, 2);
  return rc::Ok;
}

std::int32_t SetBncInputMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t mode) {
  return setPort(api, DeviceID, 49, kModeSelector, mode);
}

std::int32_t SetBncInputGain(ApiSystem &api, std::int32_t DeviceID, double gain) {
  return setPort(api, DeviceID, 49, kGainSelector, ClampToInt16Range(gain));
}

} // namespace kv
