// The cadence sequencer, registers 9 to 11.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

// The append flag only picks the operator: SetOperator::Add when set, SetOperator::Assign
// otherwise; either way the whole text goes to register 9.
std::int32_t WriteSequencerText(ApiSystem &api, std::int32_t DeviceID, bool append, const std::string &text) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return setRegister(api, DeviceID, 9, text, append ? SetOperator::Add : SetOperator::Assign);
}

std::int32_t GetSequencerTextInfo(ApiSystem &api, std::int32_t DeviceID, std::int32_t &held,
                                  std::int32_t &space) {
  // Both outputs are zeroed before any check, so a closed device or a failed read leaves them at
  // 0.
  held = 0;
  space = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 9, "NN", p); r != rc::Ok) {
    return r;
  }
  // The first two values of the register 9 reply become held and space, in that order.
  held = intAt(p, 0);
  space = intAt(p, 1);
  return rc::Ok;
}

std::int32_t SequencerControl(ApiSystem &api, std::int32_t DeviceID, std::int32_t action) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // The action is the only argument of a command on register 10; the reply's values are not kept.
  return doRegister(api, DeviceID, 10, {action}, "NN");
}

std::int32_t GetSequencerState(ApiSystem &api, std::int32_t DeviceID, std::int32_t &state,
                               std::int32_t &position) {
  state = 0;
  position = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 10, "NN", p); r != rc::Ok) {
    return r;
  }
  // Reading register 10, instead of sending it a command, returns the state and the position.
  state = intAt(p, 0);
  position = intAt(p, 1);
  return rc::Ok;
}

std::int32_t GetSequencerError(ApiSystem &api, std::int32_t DeviceID, std::int32_t &number,
                               std::string &message) {
  number = 0;
  message.clear();
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 11, "NS", p); r != rc::Ok) {
    return r;
  }
  // Register 11 answers with a number and a text: the error number and its message.
  number = intAt(p, 0);
  message = textAt(p, 1);
  return rc::Ok;
}

} // namespace kv
