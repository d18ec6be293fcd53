/*
 * Builds the texts that name a port. PortDescription gives the device path followed by an em dash
 * and what lies behind the port. ConnectedPortText gives the port name, with the network address
 * on a second line when one is given.
 */
#include "app/shell/PortDescriptions.h"

#include "app/shell/AppWorld.h"
#include "app/transport/NetAddress.h"
#include "app/transport/PortDescription.h"
#include "app/utility/ui/qtTextEncoding.h"

namespace kv {

QString PortDescription(AppWorld &world, const PortMap::Table &ports, const std::string &portName) {
  const std::string &path = ports.devicePath(CommTransport::portNumberOf(portName));
  std::string what;
  // The simulated port is matched by name and is never described from its device node.
  if (portName == world.simulatedPortName()) {
    what = "simulated instrument";
  } else {
    what = describeSerialDevice(path);
  }
  QString text = fileNameText(path);
  // With no description, only the path is shown and no dash is added.
  if (!what.empty()) {
    text += QString::fromUtf8(" \u2014 ") + QString::fromStdString(what);
  }
  return text;
}

QString ConnectedPortText(const std::string &portName, const std::string &networkAddress) {
  const QString name = instrumentText(portName);
  return networkAddress.empty() ? name : name + "\n" + QString::fromStdString(networkAddress);
}

} // namespace kv
