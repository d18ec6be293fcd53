/*
 * Turns an errno value from a port operation into a message. The platform's own text is used
 * first; otherwise a few codes get fixed wording and the rest get strerror.
 */
#include "app/transport/SerialDevice.h"

#include <cerrno>
#include <cstring>

namespace kv {

std::string describePortError(int err, const std::string &devicePath) {
  // For "/dev/ttyUSB0" this is " (/dev/ttyUSB0)"; an empty path adds nothing.
  const std::string where = devicePath.empty() ? std::string() : " (" + devicePath + ")";
  if (std::string own = platformPortErrorText(err, devicePath, where); !own.empty()) {
    return own;
  }
  switch (err) {
  case EIO:
    return "Input/output error" + where + ": the serial port failed or was disconnected.";
  case kPortTimedOut:
    return "Timed out" + where + ": the serial port did not accept the data in time.";
  case EINTR:
    return "Interrupted" + where + ": the wait for the serial port was cancelled.";
  default:
    return std::string(std::strerror(err)) + where + ".";
  }
}

std::string SerialDevice::describeFailure(int err, const std::string &devicePath) const {
  return describePortError(err, devicePath);
}

} // namespace kv
