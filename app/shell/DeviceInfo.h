// What the connected instrument reports about itself, and the link state the
// refresh loop writes; read by the connection page, the splash window, the
// settings file and the update check.
#pragma once

#include "app/registers/RegisterDate.h"

#include <cstdint>
#include <string>

namespace kv {

class ApiSystem;

struct DeviceInfo {
  bool Connected = false;
  std::string PortName;
  std::string PortSettings;
  std::string Description;
  std::string ModelWord;
  std::string SerialNumber;
  std::int32_t ProductIdentifier = 0;
  std::string CommSysVersion;
  std::string UnitIdentifier;
  std::string FirmwareVersion;
  std::string HardwareVersion;
  RegisterDate BirthDate;
  RegisterDate LastCalibrated;
};

// The description up to its first blank; empty when the description has
// fewer than two characters or no blank.
std::string ModelWordOf(const std::string &description);

// Runs the identity, version and dates reads in that order; each empties its
// own members first (dates take the fallback date) and fills them on success.
// Then works out the model word.
void ReadDeviceInfo(ApiSystem &api, std::int32_t DeviceID, DeviceInfo &info);

} // namespace kv
