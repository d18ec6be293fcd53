// Waveform capture settings, trigger and status, registers 50 to 52.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

namespace {

// DO r (k, value), expecting "N".
std::int32_t setItem(ApiSystem &api, std::int32_t id, std::int32_t reg, std::int32_t k,
                     ParameterInput value) {
  // Handles waveform capture through three registers: settings in 50, trigger in 51 and status in
  // 52, which is only read here. Each getter zeroes its outputs, checks that the device is open,
  // GETs the register with a fixed field count and unpacks the fields by position. Each setter
  // passes a 1-based item index and one value to setItem, which sends them as a DO command and
  // expects one number back. For register 50, item 1 is the sample rate, 2 the buffer count, 3 the
  // length and 4 the download mode. For register 51, items 1 to 5 are run mode, source, position,
  // level and polarity.
  if (!api.IsDeviceOpen(id)) {
    return rc::InvalidDevice;
  }
  return doRegister(api, id, reg, {k, value}, "N");
}

} // namespace

std::int32_t GetCaptureSettings(ApiSystem &api, std::int32_t DeviceID, std::int32_t &sampleRateK,
                                std::int32_t &bufferCount, double &lengthSeconds, double &reserved,
                                std::int32_t &downloadMode) {
  sampleRateK = 0;
  bufferCount = 0;
  lengthSeconds = 0.0;
  reserved = 0.0;
  downloadMode = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // The reply order differs from the setter item order: download mode comes back at index 2 and
  // length at index 3, while the setters use item 3 for length and item 4 for download mode. No
  // reply field is assigned to `reserved`, so it stays at 0.0.
  if (const auto r = getRegister(api, DeviceID, 50, "NNNN", p); r != rc::Ok) {
    return r;
  }
  sampleRateK = intAt(p, 0);
  bufferCount = intAt(p, 1);
  downloadMode = intAt(p, 2);
  lengthSeconds = numberAt(p, 3);
  return rc::Ok;
}

std::int32_t SetCaptureSampleRate(ApiSystem &api, std::int32_t DeviceID, std::int32_t sampleRateK) {
  return setItem(api, DeviceID, 50, 1, sampleRateK);
}

std::int32_t SetCaptureBufferCount(ApiSystem &api, std::int32_t DeviceID, std::int32_t bufferCount) {
  return setItem(api, DeviceID, 50, 2, bufferCount);
}

std::int32_t SetCaptureLength(ApiSystem &api, std::int32_t DeviceID, double lengthSeconds) {
  return setItem(api, DeviceID, 50, 3, lengthSeconds);
}

std::int32_t SetCaptureDownloadMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t downloadMode) {
  return setItem(api, DeviceID, 50, 4, downloadMode);
}

std::int32_t GetCaptureTrigger(ApiSystem &api, std::int32_t DeviceID, std::int32_t &runMode,
                               std::int32_t &source, double &positionSeconds, double &level, bool &rising) {
  runMode = 0;
  source = 0;
  positionSeconds = 0.0;
  level = 0.0;
  rising = false;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 51, "NNNNN", p); r != rc::Ok) {
    return r;
  }
  runMode = intAt(p, 0);
  source = intAt(p, 1);
  positionSeconds = numberAt(p, 2);
  level = numberAt(p, 3);
  // Polarity is encoded as 0 for rising, matching the setter below. A reply field of 1 yields
  // rising = false.
  rising = numberAt(p, 4) == 0.0;
  return rc::Ok;
}

std::int32_t SetCaptureRunMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t runMode) {
  return setItem(api, DeviceID, 51, 1, runMode);
}

std::int32_t SetCaptureTriggerSource(ApiSystem &api, std::int32_t DeviceID, std::int32_t source) {
  return setItem(api, DeviceID, 51, 2, source);
}

std::int32_t SetCaptureTriggerPosition(ApiSystem &api, std::int32_t DeviceID, double positionSeconds) {
  return setItem(api, DeviceID, 51, 3, positionSeconds);
}

std::int32_t SetCaptureTriggerLevel(ApiSystem &api, std::int32_t DeviceID, double level) {
  return setItem(api, DeviceID, 51, 4, level);
}

std::int32_t SetCaptureTriggerPolarity(ApiSystem &api, std::int32_t DeviceID, bool rising) {
  // Inverts the bool into the device encoding: true is sent as 0 and false as 1.
  return setItem(api, DeviceID, 51, 5, rising ? 0 : 1);
}

std::int32_t GetCaptureStatus(ApiSystem &api, std::int32_t DeviceID, std::int32_t &captureNumber,
                              std::int32_t &state) {
  captureNumber = 0;
  state = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Status is two integers: the capture number first, then the state.
  if (const auto r = getRegister(api, DeviceID, 52, "NN", p); r != rc::Ok) {
    return r;
  }
  captureNumber = intAt(p, 0);
  state = intAt(p, 1);
  return rc::Ok;
}

} // namespace kv
