// What the system says about a serial device node: the product and maker of a
// USB adapter (from sysfs), "pseudo-terminal" for /dev/pts nodes; empty when
// the system gives nothing.
#pragma once

#include <string>

namespace kv {

std::string describeSerialDevice(const std::string &devicePath);

} // namespace kv
