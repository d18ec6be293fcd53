#include "app/shell/PortDescriptions.h"

#include "app/shell/AppWorld.h"
#include "app/transport/NetAddress.h"
#include "app/transport/PortDescription.h"

namespace kv {

QString PortDescription(AppWorld &world, const PortMap::Table &ports, const std::string &portName) {
  const std::string &path = ports.devicePath(CommTransport::portNumberOf(portName));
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

QString ConnectedPortText(AppWorld &world, std::int32_t deviceId, const std::string &portName) {
  const QString name = QString::fromLatin1(portName.c_str());
  const PortRecord *rec = world.api().transport().record(deviceId);
  if (rec == nullptr || !rec->IsOpen || !isNetAddressText(rec->devicePath)) {
    return name;
  }
  return name + "\n" + QString::fromStdString(rec->devicePath);
}

} // namespace kv
