/*
 * Resolves port numbers to device nodes through lookup, which tries the override, the environment,
 * the INI lookup and the device scan, in that order. The three outside sources are injected
 * functions that tests can replace. The default constructor uses the process environment and
 * scanSerialDevices, and leaves INI out until setIniLookup is called. table() shares one scan
 * result across all twenty numbers, while devicePath and source each start without one.
 */
#include "app/transport/PortMap.h"

#include "app/transport/SerialDevice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace kv {

namespace {

std::optional<std::string> processEnv(const std::string &name) {
  if (const char *v = std::getenv(name.c_str())) {
    return std::string(v);
  }
  return std::nullopt;
}

// "ttyUSB10" sorts after "ttyUSB9".
int trailingNumber(const std::string &name) {
  std::size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') {
    --i;
  }
  // A name without trailing digits gives -1, which sorts before any numbered name.
  return i == name.size() ? -1 : std::atoi(name.c_str() + i);
}

} // namespace

PortMap::PortMap() : PortMap(processEnv, nullptr, [] { return scanSerialDevices(); }) {}

PortMap::PortMap(EnvLookup env, IniLookup ini, DeviceScan scan)
    : env_(std::move(env)), ini_(std::move(ini)), scan_(std::move(scan)) {}

void PortMap::setOverride(int portNumber, const std::string &devicePath) {
  // Numbers outside 1..20 are ignored. An empty path clears the override, because lookup skips
  // empty entries.
  if (portNumber >= kFirstPort && portNumber <= kLastPort) {
    overrides_[static_cast<std::size_t>(portNumber)] = devicePath;
  }
}

std::optional<std::string> PortMap::lookup(int portNumber, std::string *source,
                                           std::optional<std::vector<std::string>> &found) const {
  if (portNumber < kFirstPort || portNumber > kLastPort) {
    return std::nullopt;
  }
  const std::string n = std::to_string(portNumber);
  if (const std::string &o = overrides_[static_cast<std::size_t>(portNumber)]; !o.empty()) {
    *source = "override";
    return o;
  }
  if (env_) {
    if (auto v = env_("KV5220_PORT_" + n)) {
      // Set but empty: the number has no device, whatever the INI file or the
      // devices present would give it (a way to hide a port).
      if (v->empty()) {
        return std::nullopt;
      }
      *source = "environment";
      return v;
    }
  }
  if (ini_) {
    // An empty INI value is treated like an absent key, so the number falls through to the scan.
    if (std::string v = ini_("Ports", "COM" + n); !v.empty()) {
      *source = "INI";
      return v;
    }
  }
  if (scan_) {
    // The scan runs at most once for all lookups that share `found`, even when it finds no
    // devices.
    if (!found) {
      found = scan_();
    }
    // Port n takes the n-th scanned node: with three devices found, port 3 gets the third and port
    // 4 gets nothing.
    if (static_cast<std::size_t>(portNumber) <= found->size()) {
      *source = "default";
      return (*found)[static_cast<std::size_t>(portNumber) - 1];
    }
  }
  return std::nullopt;
}

std::string PortMap::devicePath(int portNumber) const {
  std::string source;
  std::optional<std::vector<std::string>> found;
  return lookup(portNumber, &source, found).value_or(std::string());
}

std::string PortMap::source(int portNumber) const {
  std::string source;
  std::optional<std::vector<std::string>> found;
  return lookup(portNumber, &source, found) ? source : std::string();
}

PortMap::Table PortMap::table() const {
  Table t;
  std::optional<std::vector<std::string>> found;
  for (int n = kFirstPort; n <= kLastPort; ++n) {
    std::string source;
    if (std::optional<std::string> path = lookup(n, &source, found)) {
      t.paths[static_cast<std::size_t>(n)] = std::move(*path);
      t.sources[static_cast<std::size_t>(n)] = std::move(source);
    }
  }
  return t;
}

std::vector<std::string> PortMap::scanSerialDevices() {
  return defaultSerialDevices();
}

std::vector<std::string> PortMap::scanSerialDevices(const std::string &devDir, const std::string &sysDir) {
  namespace fs = std::filesystem;
  const fs::path ttyClass = fs::path(sysDir) / "class" / "tty";
  // Probing the console would open the machine's own terminal line.
  std::set<std::string> console;
  {
    // The console names are read as words separated by whitespace. A missing file leaves the set
    // empty.
    std::ifstream active(ttyClass / "console" / "active");
    std::string name;
    while (active >> name) {
      console.insert(name);
    }
  }
  // A legacy port number the kernel reserves without a UART (type 0) opens, or
  // fails, but never reaches an instrument.
  auto hasNoUart = [&](const std::string &name) {
    std::ifstream type(ttyClass / name / "type");
    int value = -1;
    // A missing or unreadable type file keeps the node.
    return (type >> value) && value == 0;
  };
  // One pass over /dev: the listing is what a look at the ports costs.
  const char *const prefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
  std::array<std::vector<std::string>, 3> names;
  std::error_code ec;
  // If devDir cannot be listed, ec is set and the loop runs zero times, giving an empty list.
  for (const auto &entry : fs::directory_iterator(devDir, ec)) {
    const std::string name = entry.path().filename().string();
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::size_t prefixLength = std::char_traits<char>::length(prefixes[k]);
      // The name must be the prefix followed by at least one digit and nothing else, so "ttyUSB"
      // alone or "ttyS0-x" is skipped.
      if (name.rfind(prefixes[k], 0) == 0 && name.size() > prefixLength &&
          std::all_of(name.begin() + static_cast<long>(prefixLength), name.end(),
                      [](char c) { return c >= '0' && c <= '9'; })) {
        names[k].push_back(name);
        break;
      }
    }
  }
  std::vector<std::string> result;
  for (std::vector<std::string> &kind : names) {
    // Sorting by number puts ttyS2 before ttyS10. The kinds keep their order: ttyUSB, then ttyACM,
    // then ttyS.
    std::sort(kind.begin(), kind.end(),
              [](const std::string &a, const std::string &b) { return trailingNumber(a) < trailingNumber(b); });
    for (const auto &n : kind) {
      if (console.count(n) == 0 && !hasNoUart(n)) {
        result.push_back((fs::path(devDir) / n).string());
      }
    }
  }
  return result;
}

} // namespace kv
