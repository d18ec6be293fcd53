// What the system says about a serial device node: the product and maker of a
// USB adapter (from sysfs), "pseudo-terminal" for /dev/pts nodes; empty when
// the system gives nothing. For a network address, the kind of server.
#pragma once

#include <string>

namespace kv {

std::string describeSerialDevice(const std::string &devicePath);

// Whether the device is a USB serial adapter (a ttyUSB or ttyACM node, or a
// tty whose device sits on a USB bus), following links such as
// /dev/serial/by-id/… to the node. `sysDir` is the sysfs root.
bool isUsbSerialAdapter(const std::string &devicePath, const std::string &sysDir = "/sys");

} // namespace kv
