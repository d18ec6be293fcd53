// Digital outputs (registers 39 to 41) and inputs (42, 43).
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// Drives three digital outputs, A, B and C, held one mode per register in 39, 40 and 41, and two
// digital inputs, A and B, in registers 42 and 43. Each input register carries a start edge, a
// stop edge and a level. getInput and setInput serve both inputs and differ only by the register
// number passed in. Every call checks that the device is open first. The three-register output
// calls stop at the first failing register, so earlier registers may already be read or written
// when an error comes back.
std::int32_t getInput(ApiSystem &api, std::int32_t id, std::int32_t reg, std::int32_t &startEdge,
                      std::int32_t &stopEdge, std::int32_t &level) {
  startEdge = stopEdge = level = 0;
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, id, reg, "NNN", p); r != rc::Ok) {
    return r;
  }
  startEdge = intAt(p, 0);
  stopEdge = intAt(p, 1);
  level = intAt(p, 2);
  return rc::Ok;
}

std::int32_t setInput(ApiSystem &api, std::int32_t id, std::int32_t reg, std::int32_t startEdge,
                      std::int32_t stopEdge) {
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  // Only the start and stop edges are sent. The reply is expected to hold three numbers, the same
  // shape that getInput reads.
  return doRegister(api, id, reg, {startEdge, stopEdge}, "NNN");
}

} // namespace

std::int32_t GetDigitalOutputs(ApiSystem &api, std::int32_t DeviceID, std::int32_t &modeA,
                               std::int32_t &modeB, std::int32_t &modeC) {
  modeA = modeB = modeC = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  std::int32_t *const modes[] = {&modeA, &modeB, &modeC};
  // k maps to register 39 + k; for example, k = 1 reads register 40 into modeB. If register 40
  // fails, modeA keeps its value while modeB and modeC stay 0.
  for (std::int32_t k = 0; k < 3; ++k) {
    ParameterList p;
    if (const auto r = getRegister(api, DeviceID, 39 + k, "N", p); r != rc::Ok) {
      return r;
    }
    *modes[k] = intAt(p, 0);
  }
  return rc::Ok;
}

std::int32_t SetDigitalOutputs(ApiSystem &api, std::int32_t DeviceID, std::int32_t modeA, std::int32_t modeB,
                               std::int32_t modeC) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  const std::int32_t modes[] = {modeA, modeB, modeC};
  // Writes run in register order. A failure at 41 returns with 39 and 40 already changed on the
  // device.
  for (std::int32_t k = 0; k < 3; ++k) {
    if (const auto r = doRegister(api, DeviceID, 39 + k, {modes[k]}, "N"); r != rc::Ok) {
      return r;
    }
  }
  return rc::Ok;
}

std::int32_t GetDigitalInputA(ApiSystem &api, std::int32_t DeviceID, std::int32_t &startEdge,
                              std::int32_t &stopEdge, std::int32_t &level) {
  return getInput(api, DeviceID, 42, startEdge, stopEdge, level);
}

std::int32_t GetDigitalInputB(ApiSystem &api, std::int32_t DeviceID, std::int32_t &startEdge,
                              std::int32_t &stopEdge, std::int32_t &level) {
  return getInput(api, DeviceID, 43, startEdge, stopEdge, level);
}

std::int32_t SetDigitalInputA(ApiSystem &api, std::int32_t DeviceID, std::int32_t startEdge,
                              std::int32_t stopEdge) {
  return setInput(api, DeviceID, 42, startEdge, stopEdge);
}

std::int32_t SetDigitalInputB(ApiSystem &api, std::int32_t DeviceID, std::int32_t startEdge,
                              std::int32_t stopEdge) {
  return setInput(api, DeviceID, 43, startEdge, stopEdge);
}

} // namespace kv
