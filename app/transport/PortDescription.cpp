/*
 * Gives the port list a short description of a port and tells USB serial adapters apart from other
 * ttys. Both functions first resolve links with std::filesystem::canonical and then read sysfs. A
 * network address is described by its parsed protocol instead.
 */
#include "app/transport/PortDescription.h"

#include "app/transport/NetAddress.h"

#include <filesystem>
#include <fstream>

namespace kv {

namespace {

// A missing or unreadable file gives an empty line. Trailing carriage returns and spaces are
// dropped.
std::string firstLine(const std::filesystem::path &file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

} // namespace

std::string describeSerialDevice(const std::string &devicePath) {
  if (isNetAddressText(devicePath)) {
    const std::optional<NetAddress> address = parseNetAddress(devicePath);
    return address ? describeNetAddress(*address) : "not a network address this program can use";
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(devicePath, ec);
  // If the path cannot be resolved, the name as given is used, so a node that is absent is still
  // looked up by its file name.
  const fs::path node = ec ? fs::path(devicePath) : real;
  if (node.parent_path() == "/dev/pts") {
    return "pseudo-terminal";
  }
  // /sys/class/tty/<name>/device leads to the interface; the USB device that
  // carries "product" and "manufacturer" is one of its parents.
  fs::path dir = fs::canonical(fs::path("/sys/class/tty") / node.filename() / "device", ec);
  if (ec) {
    return {};
  }
  // Climbs at most four directories from the tty's device directory, stopping at the root, and
  // takes the first one that has a product file. The maker, when present, is put before the
  // product with a space between them.
  for (int up = 0; up < 4 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
    const std::string product = firstLine(dir / "product");
    if (!product.empty()) {
      const std::string maker = firstLine(dir / "manufacturer");
      return maker.empty() ? product : maker + " " + product;
    }
  }
  return {};
}

bool isUsbSerialAdapter(const std::string &devicePath, const std::string &sysDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(devicePath, ec);
  if (ec || real.parent_path() != "/dev") {
    return false;
  }
  const std::string name = real.filename().string();
  // ttyUSB and ttyACM nodes count as USB without reading sysfs. Any other node counts only if its
  // resolved sysfs device path contains "/usb".
  if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) {
    return true;
  }
  const fs::path device = fs::canonical(fs::path(sysDir) / "class" / "tty" / name / "device", ec);
  return !ec && device.string().find("/usb") != std::string::npos;
}

} // namespace kv
