// Why serial devices the user may not open are missing from the port list.
//
// The port list only shows devices that open, so a user whose account lacks
// the device group sees "(none available)" with an adapter plugged in. This
// finds those devices and says, in plain words, what to do about them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// What the system says about one device node.
struct SerialDeviceStatus {
  bool mayOpen = false;     // access(R_OK | W_OK) succeeded
  int accessError = 0;      // its errno otherwise
  unsigned mode = 0;        // st_mode permission bits
  unsigned groupId = 0;     // st_gid
  std::string groupName;    // getgrgid; empty when the group has no name
};

// A device the user may not open, and the group that would let them.
struct DeniedSerialDevice {
  std::string path;
  std::string groupName;    // empty: no group grants read and write
};

// Reads a device's status; nullopt when it cannot be stat'ed (gone meanwhile).
using SerialStatusProbe = std::function<std::optional<SerialDeviceStatus>(const std::string &path)>;

// The real probe: access(), stat() and getgrgid_r().
std::optional<SerialDeviceStatus> ProbeSerialDevice(const std::string &path);

// The devices of `paths` refused for lack of permission (EACCES, EPERM), in order.
// Devices that open, vanish or fail for other reasons are left out: the port
// list and the connection message speak for those.
std::vector<DeniedSerialDevice> FindDeniedSerialDevices(const std::vector<std::string> &paths,
                                                        const SerialStatusProbe &probe);

// The serial devices in `devDir` (as the port map lists them by default, with
// `sysDir` as sysfs) that the user may not open.
std::vector<DeniedSerialDevice> FindDeniedSerialDevices(const std::string &devDir, const std::string &sysDir,
                                                        const SerialStatusProbe &probe = ProbeSerialDevice);

// Plain-words advice for the Connection page; empty when nothing is denied.
std::string SerialPermissionAdvice(const std::vector<DeniedSerialDevice> &denied);

} // namespace kv
