/*
 * Fills a DeviceInfo from three instrument reads: identity, versions and dates. Each read's
 * members are reset before the call and set only when the call returns 0. A failed read therefore
 * leaves empty strings, zero or the fallback date rather than stale values. ModelWord is worked
 * out last, from whatever Description ended up holding.
 */
#include "app/shell/DeviceInfo.h"

#include "app/registers/modApiRingGenerator.h"

namespace kv {

std::string ModelWordOf(const std::string &description) {
  // For example, "X" gives an empty model word, and "AB CD" gives "AB".
  if (description.size() < 2) {
    return {};
  }
  const auto blank = description.find(' ');
  // A description with no blank, such as "ABC", gives an empty word rather than the whole text.
  return blank == std::string::npos ? std::string() : description.substr(0, blank);
}

void ReadDeviceInfo(ApiSystem &api, std::int32_t DeviceID, DeviceInfo &info) {
  std::string description, serial, unit, commSys;
  std::int32_t product = 0;
  info.Description.clear();
  info.SerialNumber.clear();
  info.ProductIdentifier = 0;
  info.UnitIdentifier.clear();
  info.CommSysVersion.clear();
  // Values land in locals first, so a failing call cannot leave half-written fields in info.
  if (GetDeviceIdentity(api, DeviceID, description, serial, product, unit, commSys) == 0) {
    info.Description = description;
    info.SerialNumber = serial;
    info.ProductIdentifier = product;
    info.UnitIdentifier = unit;
    info.CommSysVersion = commSys;
  }

  std::string firmware, hardware;
  info.FirmwareVersion.clear();
  info.HardwareVersion.clear();
  if (GetDeviceVersions(api, DeviceID, firmware, hardware) == 0) {
    info.FirmwareVersion = firmware;
    info.HardwareVersion = hardware;
  }

  RegisterDate birth, calibrated;
  info.BirthDate = RegisterDate::fallback();
  info.LastCalibrated = RegisterDate::fallback();
  if (GetDeviceDates(api, DeviceID, birth, calibrated) == 0) {
    info.BirthDate = birth;
    info.LastCalibrated = calibrated;
  }
  info.ModelWord = ModelWordOf(info.Description);
}

} // namespace kv
