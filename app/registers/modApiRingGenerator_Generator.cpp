// The ringing generator, registers 21 to 29.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// GETs of single numbers, in order, each filling its output; stops at the first failure.
std::int32_t getNumbers(ApiSystem &api, std::int32_t id,
                        std::initializer_list<std::pair<std::int32_t, double *>> reads) {
  // Reads and writes the ringing generator across several registers: frequency in 21, dc offset in
  // 22, waveshape in 23, AC peak in 24, AC rms in 25, state plus flags in 26, turn-off mode in 27,
  // and start and end phase in 28 and 29. Every public call checks that the device is open.
  // Multi-register reads go through getNumbers, and multi-register writes call setRegister in a
  // fixed order, returning the first error; a failure can therefore leave earlier registers
  // already written. Double-valued settings are passed through ClampToInt16Range before they are
  // written.
  for (const auto &[reg, out] : reads) {
    ParameterList p;
    if (const auto r = getRegister(api, id, reg, "N", p); r != rc::Ok) {
      return r;
    }
    *out = numberAt(p, 0);
  }
  return rc::Ok;
}

} // namespace

std::int32_t GetGeneratorSettings(ApiSystem &api, std::int32_t DeviceID, double &frequency, double &dcOffset,
                                  double &acPeak, double &acRms) {
  frequency = 0.0;
  dcOffset = 0.0;
  acPeak = 0.0;
  acRms = 0.0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Waveshape, register 23, is skipped here, and both AC forms, peak (24) and rms (25), are read
  // back.
  return getNumbers(api, DeviceID, {{21, &frequency}, {22, &dcOffset}, {24, &acPeak}, {25, &acRms}});
}

std::int32_t SetGeneratorSettings(ApiSystem &api, std::int32_t DeviceID, double frequency, double dcOffset,
                                  double acLevel, bool isPeak) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  frequency = ClampToInt16Range(frequency);
  dcOffset = ClampToInt16Range(dcOffset);
  acLevel = ClampToInt16Range(acLevel);
  if (const auto r = setRegister(api, DeviceID, 21, frequency); r != rc::Ok) {
    return r;
  }
  if (const auto r = setRegister(api, DeviceID, 22, dcOffset); r != rc::Ok) {
    return r;
  }
  // Only one AC register is written: 24 when isPeak is true, otherwise 25.
  return setRegister(api, DeviceID, isPeak ? 24 : 25, acLevel);
}

std::int32_t GetWaveshape(ApiSystem &api, std::int32_t DeviceID, std::int32_t &shape) {
  shape = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 23, "N", p); r != rc::Ok) {
    return r;
  }
  shape = intAt(p, 0);
  return rc::Ok;
}

std::int32_t SetWaveshape(ApiSystem &api, std::int32_t DeviceID, std::int32_t shape) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return setRegister(api, DeviceID, 23, shape);
}

std::int32_t GetPhaseSettings(ApiSystem &api, std::int32_t DeviceID, double &startPhase, double &endPhase,
                              std::int32_t &turnOffMode) {
  startPhase = 0.0;
  endPhase = 0.0;
  turnOffMode = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Phases are read before the turn-off mode, so a failure reading 28 or 29 returns with
  // turnOffMode still 0.
  if (const auto r = getNumbers(api, DeviceID, {{28, &startPhase}, {29, &endPhase}}); r != rc::Ok) {
    return r;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 27, "N", p); r != rc::Ok) {
    return r;
  }
  turnOffMode = intAt(p, 0);
  return rc::Ok;
}

std::int32_t SetPhaseSettings(ApiSystem &api, std::int32_t DeviceID, double startPhase, double endPhase,
                              std::int32_t turnOffMode) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  startPhase = ClampToInt16Range(startPhase);
  endPhase = ClampToInt16Range(endPhase);
  if (const auto r = setRegister(api, DeviceID, 28, startPhase); r != rc::Ok) {
    return r;
  }
  if (const auto r = setRegister(api, DeviceID, 29, endPhase); r != rc::Ok) {
    return r;
  }
  // Write order is 28, then 29, then 27. A failure on 29 leaves the new start phase in place and
  // the turn-off mode unchanged.
  return setRegister(api, DeviceID, 27, turnOffMode);
}

std::int32_t GetGeneratorState(ApiSystem &api, std::int32_t DeviceID, std::int32_t &state, bool &clip,
                               bool &lowVoltage, bool &off) {
  state = 0;
  clip = false;
  lowVoltage = false;
  off = false;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 26, "NN", p); r != rc::Ok) {
    return r;
  }
  state = intAt(p, 0);
  // The second field is a bit word, cast to unsigned before masking. Bit 1 means clip, 2 means off
  // and 4 means low voltage. For example, 5 sets clip and lowVoltage and leaves off false.
  const auto flags = static_cast<std::uint32_t>(intAt(p, 1));
  clip = (flags & 1u) != 0;
  off = (flags & 2u) != 0;
  lowVoltage = (flags & 4u) != 0;
  return rc::Ok;
}

std::int32_t SetGeneratorState(ApiSystem &api, std::int32_t DeviceID, std::int32_t state) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return setRegister(api, DeviceID, 26, state);
}

} // namespace kv
