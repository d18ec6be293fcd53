// Network serial servers are reached from the POSIX build only for now: the
// Windows build says so in plain words instead of taking the address for a
// device name.
#include "app/transport/NetAddress.h"
#include "app/transport/SerialDevice.h"

#include <cerrno>

namespace kv {

std::unique_ptr<SerialDevice> openNetworkPort(const NetAddress &address, int, InterruptHandle, int &err,
                                              std::string &why) {
  err = EINVAL;
  why = "network serial ports (" + address.text() + ") are not available in the Windows build yet.";
  return nullptr;
}

} // namespace kv
