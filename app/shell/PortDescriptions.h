// What the port list tells about a port: its device node and what is behind it.
#pragma once

#include "app/transport/PortMap.h"

#include <QString>

#include <cstdint>
#include <string>

namespace kv {

class AppWorld;

// "/dev/ttyUSB0 — FT232R USB UART (FTDI)", "/dev/pts/3 — simulated instrument",
// "tcp://bench2:4000 — network serial server, raw TCP"; `ports` is the map
// as the listing read it.
QString PortDescription(AppWorld &world, const PortMap::Table &ports, const std::string &portName);

// The port of an open connection as the Connection page names it: "COM: 3",
// and for a port that reaches a network serial server, its address on the
// next line, as the connection was opened (the map is not looked up again).
QString ConnectedPortText(const std::string &portName, const std::string &networkAddress);

} // namespace kv
