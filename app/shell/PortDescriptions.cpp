#include "app/shell/PortDescriptions.h"

#include "app/shell/AppWorld.h"
#include "app/transport/PortDescription.h"

namespace kv {

QString PortDescription(AppWorld &world, const std::string &portName) {
  const int number = CommTransport::portNumberOf(portName);
  const std::string path = world.ports().devicePath(number);
  std::string what;
  if (portName == world.simulatedPortName()) {
    what = "simulated instrument";
  } else {
    what = describeSerialDevice(path);
  }
  QString text = QString::fromStdString(path);
  if (!what.empty()) {
    text += QString::fromUtf8(" \u2014 ") + QString::fromStdString(what);
  }
  return text;
}

} // namespace kv
