// What the port list tells about a port: its device node and what is behind it.
#pragma once

#include <QString>

#include <string>

namespace kv {

class AppWorld;

// "/dev/ttyUSB0 — FT232R USB UART (FTDI)", "/dev/pts/3 — simulated instrument".
QString PortDescription(AppWorld &world, const std::string &portName);

} // namespace kv
