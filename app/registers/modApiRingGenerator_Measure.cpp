// Measurements: settings (register 33), readings (34) and min/max reset (37).
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// DO 34 with `items`; expects one number per item.
std::int32_t readItems(ApiSystem &api, std::int32_t id, const std::vector<ParameterInput> &items,
                       ParameterList &out) {
  // Configures measurement through register 33, reads measurement items through DO commands on
  // register 34, and resets min/max values through register 37. A read sends a list of item codes
  // and expects one number per code, unpacked by position. Voltage and current share
  // readLevelItems and differ only in their codes; useAverages swaps in different codes for the dc
  // and ac rms fields. Settings writes go one item per DO command and stop at the first error.
  return doRegister(api, id, 34, items, std::string(items.size(), 'N'), out);
}

} // namespace

std::int32_t GetMeasurementSettings(ApiSystem &api, std::int32_t DeviceID, double &minIntegrationMs,
                                    std::int32_t &minIntegrationCycles, std::int32_t &averagingLength,
                                    double &integrationMsInUse, std::int32_t &lowCurrentRange) {
  minIntegrationMs = 0.0;
  minIntegrationCycles = 0;
  averagingLength = 0;
  integrationMsInUse = 0.0;
  lowCurrentRange = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 33, "NNNNN", p); r != rc::Ok) {
    return r;
  }
  // Reply order differs from the parameter order. Index 0 is the integration time in use, indexes
  // 1 to 3 are the three settable items, and index 4 is the low-current range that
  // SetLowCurrentRange writes as item 4.
  integrationMsInUse = numberAt(p, 0);
  minIntegrationMs = numberAt(p, 1);
  minIntegrationCycles = intAt(p, 2);
  averagingLength = intAt(p, 3);
  lowCurrentRange = intAt(p, 4);
  return rc::Ok;
}

std::int32_t SetMeasurementSettings(ApiSystem &api, std::int32_t DeviceID, double minIntegrationMs,
                                    std::int32_t minIntegrationCycles, std::int32_t averagingLength) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Only the millisecond value is clamped; cycles and averaging length are sent as given.
  const ParameterInput values[] = {ClampToInt16Range(minIntegrationMs), minIntegrationCycles,
                                   averagingLength};
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (const auto r = doRegister(api, DeviceID, 33, {k, values[k - 1]}, "N"); r != rc::Ok) {
      return r;
    }
  }
  return rc::Ok;
}

std::int32_t SetLowCurrentRange(ApiSystem &api, std::int32_t DeviceID, bool on) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Item 4 of register 33, sent as bit(on).
  return doRegister(api, DeviceID, 33, {4, bit(on)}, "N");
}

namespace {

// Voltage and current share one reply shape: a leading item, dc minimum,
// dc maximum, dc, ac rms, and the flag word.
std::int32_t readLevelItems(ApiSystem &api, std::int32_t DeviceID, const std::vector<ParameterInput> &items,
                            double &first, double &dcMinimum, double &dcMaximum, double &dc, double &acRms,
                            std::int32_t &flags) {
  first = dcMinimum = dcMaximum = dc = acRms = 0.0;
  flags = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = readItems(api, DeviceID, items, p); r != rc::Ok) {
    return r;
  }
  first = numberAt(p, 0);
  dcMinimum = numberAt(p, 1);
  dcMaximum = numberAt(p, 2);
  dc = numberAt(p, 3);
  acRms = numberAt(p, 4);
  flags = intAt(p, 5);
  return rc::Ok;
}

} // namespace

std::int32_t ReadVoltage(ApiSystem &api, std::int32_t DeviceID, bool useAverages, double &item0,
                         double &dcMinimum, double &dcMaximum, double &dc, double &acRms,
                         std::int32_t &flags) {
  // Codes 0, 1 and 2 fill the leading item, dc minimum and dc maximum. The dc and ac rms fields
  // come from codes 7 and 8 when averaged, otherwise 4 and 5. Code 24 supplies the flag word.
  return useAverages ? readLevelItems(api, DeviceID, {0, 1, 2, 7, 8, 24}, item0, dcMinimum, dcMaximum, dc,
                                      acRms, flags)
                     : readLevelItems(api, DeviceID, {0, 1, 2, 4, 5, 24}, item0, dcMinimum, dcMaximum, dc,
                                      acRms, flags);
}

std::int32_t ReadCurrent(ApiSystem &api, std::int32_t DeviceID, bool useAverages, double &item9,
                         double &dcMinimum, double &dcMaximum, double &dc, double &acRms,
                         std::int32_t &flags) {
  // The current codes mirror the voltage codes: 9, 10 and 11 lead, dc and ac rms come from 16 and
  // 17 when averaged or 13 and 14 otherwise, and the flags come from 25.
  return useAverages ? readLevelItems(api, DeviceID, {9, 10, 11, 16, 17, 25}, item9, dcMinimum, dcMaximum, dc,
                                      acRms, flags)
                     : readLevelItems(api, DeviceID, {9, 10, 11, 13, 14, 25}, item9, dcMinimum, dcMaximum, dc,
                                      acRms, flags);
}

std::int32_t ReadResistance(ApiSystem &api, std::int32_t DeviceID, double &dc, double &averagedDc,
                            std::int32_t &flags) {
  dc = averagedDc = 0.0;
  flags = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Code 18 gives the dc value, 19 the averaged dc value and 26 the flag word.
  if (const auto r = readItems(api, DeviceID, {18, 19, 26}, p); r != rc::Ok) {
    return r;
  }
  dc = numberAt(p, 0);
  averagedDc = numberAt(p, 1);
  flags = intAt(p, 2);
  return rc::Ok;
}

std::int32_t ReadImpedance(ApiSystem &api, std::int32_t DeviceID, double &magnitude, double &phaseDegrees,
                           double &averagedMagnitude, double &averagedPhase, std::int32_t &magnitudeFlags,
                           std::int32_t &phaseFlags) {
  magnitude = phaseDegrees = averagedMagnitude = averagedPhase = 0.0;
  magnitudeFlags = phaseFlags = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // The codes return, in order: magnitude, phase, averaged magnitude, averaged phase, then the
  // magnitude flags (27) and phase flags (28).
  if (const auto r = readItems(api, DeviceID, {20, 21, 22, 23, 27, 28}, p); r != rc::Ok) {
    return r;
  }
  magnitude = numberAt(p, 0);
  phaseDegrees = numberAt(p, 1);
  averagedMagnitude = numberAt(p, 2);
  averagedPhase = numberAt(p, 3);
  magnitudeFlags = intAt(p, 4);
  phaseFlags = intAt(p, 5);
  return rc::Ok;
}

std::int32_t ResetDeviceMinMax(ApiSystem &api, std::int32_t DeviceID, bool voltage, bool current,
                               bool third) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Codes are appended in a fixed order: 2 for voltage, 3 for current and 4 for the third flag.
  // For example, voltage plus third sends {2, 4} with shape "NN"; with all three flags false, an
  // empty list and an empty shape are sent.
  std::vector<ParameterInput> codes;
  if (voltage) {
    codes.emplace_back(2);
  }
  if (current) {
    codes.emplace_back(3);
  }
  if (third) {
    codes.emplace_back(4);
  }
  return doRegister(api, DeviceID, 37, codes, std::string(codes.size(), 'N'));
}

} // namespace kv
