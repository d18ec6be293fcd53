// System and housekeeping registers 1 to 8 and the high-voltage supply (20).
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/registers/RegisterConstants.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

using namespace registers;

std::int32_t GetDeviceIdentity(ApiSystem &api, std::int32_t DeviceID, std::string &description,
                               std::string &serialNumber, std::int32_t &productIdentifier,
                               std::string &unitIdentifier, std::string &commSysVersion) {
  // Every output is reset before the device check, so each failure path returns empty texts and
  // identifier 0.
  description.clear();
  serialNumber.clear();
  productIdentifier = 0;
  unitIdentifier.clear();
  commSysVersion.clear();
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Register 1 answers with two texts and four numbers in an order that differs from the outputs:
  // value 3 is the packed comm-system version, and values 4 and 5 together make the unit
  // identifier.
  if (const auto r = getRegister(api, DeviceID, 1, "SSNNNN", p); r != rc::Ok) {
    return r;
  }
  description = textAt(p, 0);
  serialNumber = textAt(p, 1);
  productIdentifier = intAt(p, 2);
  commSysVersion = packedVersionText(intAt(p, 3));
  unitIdentifier = unitIdentifierText(intAt(p, 4), intAt(p, 5));
  return rc::Ok;
}

std::int32_t GetDeviceVersions(ApiSystem &api, std::int32_t DeviceID, std::string &firmwareVersion,
                               std::string &hardwareVersion) {
  firmwareVersion.clear();
  hardwareVersion.clear();
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // This uses the same register 1, but as a command with selector 2, which answers with the
  // firmware and hardware versions as two packed numbers.
  if (const auto r = doRegister(api, DeviceID, 1, {2}, "NN", p); r != rc::Ok) {
    return r;
  }
  firmwareVersion = packedVersionText(intAt(p, 0));
  hardwareVersion = packedVersionText(intAt(p, 1));
  return rc::Ok;
}

std::int32_t GetDeviceDates(ApiSystem &api, std::int32_t DeviceID, RegisterDate &birthDate,
                            RegisterDate &calibrationDate) {
  // The caller keeps these fallback dates when the device is closed or the read fails.
  birthDate = RegisterDate::fallback();
  calibrationDate = RegisterDate::fallback();
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Selector 3 on register 1 returns the two dates as texts, which RegisterDate::parse turns into
  // dates.
  if (const auto r = doRegister(api, DeviceID, 1, {3}, "SS", p); r != rc::Ok) {
    return r;
  }
  birthDate = RegisterDate::parse(textAt(p, 0));
  calibrationDate = RegisterDate::parse(textAt(p, 1));
  return rc::Ok;
}

std::int32_t ResetDevice(ApiSystem &api, std::int32_t DeviceID, std::int32_t action) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return doRegister(api, DeviceID, 3, {action}, "N");
}

std::int32_t ReadDeviceItem(ApiSystem &api, std::int32_t DeviceID, std::int32_t item, double &value) {
  value = 0.0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Register 4 is read one item at a time: the item number goes out as the argument, and the
  // single number that comes back is the value.
  if (const auto r = doRegister(api, DeviceID, 4, {item}, "N", p); r != rc::Ok) {
    return r;
  }
  value = numberAt(p, 0);
  return rc::Ok;
}

std::int32_t ReadFeedResistorValues(ApiSystem &api, std::int32_t DeviceID, std::array<double, 6> &ohms) {
  ohms.fill(0.0);
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Six items are requested in one command and come back in the same order, so ohms[0] holds item
  // 67 and ohms[5] holds item 72.
  if (const auto r = doRegister(api, DeviceID, 4, {67, 68, 69, 70, 71, 72}, "NNNNNN", p); r != rc::Ok) {
    return r;
  }
  for (int i = 0; i < 6; ++i) {
    ohms[static_cast<std::size_t>(i)] = numberAt(p, i);
  }
  return rc::Ok;
}

std::int32_t WriteDeviceItem(ApiSystem &api, std::int32_t DeviceID, std::int32_t item, double value) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Register 5 takes the item number and the new value as two arguments.
  return doRegister(api, DeviceID, 5, {item, value}, "N");
}

std::int32_t SaveItemsToEeprom(ApiSystem &api, std::int32_t DeviceID) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Register 6 carries several actions, told apart by the selector in its first argument; the
  // functions below differ only in that selector and in the arguments after it.
  return doRegister(api, DeviceID, 6, {kSaveItemsToEepromSelector}, "N");
}

std::int32_t RestoreDefaultItems(ApiSystem &api, std::int32_t DeviceID) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return doRegister(api, DeviceID, 6, {kRestoreDefaultItemsSelector}, "N");
}

std::int32_t PostTestSystemError(ApiSystem &api, std::int32_t DeviceID, std::int32_t errorType,
                                 std::int32_t flags, std::int32_t code, bool critical,
                                 const std::string &message) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return doRegister(api, DeviceID, 6,
                    {kPostSystemErrorSelector, errorType, flags, code, bit(critical), message}, "N");
}

std::int32_t PostTestFatalFault(ApiSystem &api, std::int32_t DeviceID, std::int32_t faultCode,
                                const std::string &message) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  return doRegister(api, DeviceID, 6, {kFaultPostCode, faultCode, message}, "N");
}

std::int32_t EnterFirmwareUpdateMode(ApiSystem &api, std::int32_t DeviceID) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Entering update mode sends the selector, a confirmation constant and 1, and expects three
  // numbers back.
  return doRegister(api, DeviceID, 6, {kEnterFirmwareUpdateSelector, kFirmwareUpdateConfirmation, 1}, "NNN");
}

std::int32_t GetDeviceErrorCount(ApiSystem &api, std::int32_t DeviceID, std::int32_t &count,
                                 std::int32_t &second) {
  count = 0;
  second = 0;
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  if (const auto r = getRegister(api, DeviceID, 7, "NN", p); r != rc::Ok) {
    return r;
  }
  // Register 7's reply gives the error count first and a second number after it.
  count = intAt(p, 0);
  second = intAt(p, 1);
  return rc::Ok;
}

std::int32_t ClearDeviceErrors(ApiSystem &api, std::int32_t DeviceID) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // Clearing is a command on the same register 7, with argument 1.
  return doRegister(api, DeviceID, 7, {1}, "NN");
}

std::int32_t ReadDeviceErrorEntry(ApiSystem &api, std::int32_t DeviceID, std::int32_t &indexInClassOut,
                                  std::int32_t &flags, std::int32_t &code, std::int32_t &count,
                                  std::int32_t &timeMs, std::int32_t &nextIndex, std::string &message) {
  // The index shares its argument with the class that comes back: read it
  // before the outputs are zeroed, or every walk would restart at entry 0.
  const std::int32_t index = indexInClassOut;
  indexInClassOut = 0;
  flags = 0;
  code = 0;
  count = 0;
  timeMs = 0;
  nextIndex = 0;
  message.clear();
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ParameterList p;
  // Only the index read before the zeroing goes out; the reply starts with the next index,
  // followed by the entry's class, which is written back into indexInClassOut.
  if (const auto r = doRegister(api, DeviceID, 8, {index}, "NNNNNNS", p); r != rc::Ok) {
    return r;
  }
  nextIndex = intAt(p, 0);
  indexInClassOut = intAt(p, 1);
  flags = intAt(p, 2);
  code = intAt(p, 3);
  count = intAt(p, 4);
  timeMs = intAt(p, 5);
  message = textAt(p, 6);
  return rc::Ok;
}

std::int32_t HighVoltageSupplyControl(ApiSystem &api, std::int32_t DeviceID, std::int32_t action) {
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  // The action is passed unchanged to register 20.
  return doRegister(api, DeviceID, 20, {action}, "N");
}

} // namespace kv
