// Maps the user-visible port numbers ("COM: n", n = 1..20) to device nodes or
// to network serial servers ("tcp://HOST:PORT", "rfc2217://HOST:PORT").
//
// Lookup order for a number n:
//   1. an override set by the program itself (the in-process simulator);
//   2. the environment variable KV5220_PORT_<n> (set but empty: no device);
//   3. the INI file, section "Ports", key "COM<n>";
//   4. the default: the n-th serial device found in /dev, in the order
//      ttyUSB*, ttyACM*, ttyS* (each by its number), leaving out the legacy
//      ttyS nodes that have no UART behind them and the system console.
// An empty result means the number has no device.
//
// Each answer looks at the environment, the INI file and /dev afresh, so a
// listing takes one table() for all numbers, and a port is resolved once, when
// it is opened: nothing looks the map up while a connection runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class PortMap {
public:
  static constexpr int kFirstPort = 1;
  static constexpr int kLastPort = 20;

  // Every number's mapping at one moment, with at most one look at /dev.
  struct Table {
    std::array<std::string, kLastPort + 1> paths{};
    std::array<std::string, kLastPort + 1> sources{};
    const std::string &devicePath(int portNumber) const { return paths.at(checked(portNumber)); }
    const std::string &source(int portNumber) const { return sources.at(checked(portNumber)); }

  private:
    static std::size_t checked(int n) { return n >= kFirstPort && n <= kLastPort ? static_cast<std::size_t>(n) : 0; }
  };

  // Reads an environment variable; nullopt when unset.
  using EnvLookup = std::function<std::optional<std::string>(const std::string &name)>;
  // Reads INI section/key; empty when absent.
  using IniLookup = std::function<std::string(const std::string &section, const std::string &key)>;
  // Lists the default candidate device nodes, in port order.
  using DeviceScan = std::function<std::vector<std::string>()>;

  PortMap();
  PortMap(EnvLookup env, IniLookup ini, DeviceScan scan);

  void setIniLookup(IniLookup ini) { ini_ = std::move(ini); }
  void setEnvLookup(EnvLookup env) { env_ = std::move(env); }
  void setDeviceScan(DeviceScan scan) { scan_ = std::move(scan); }
  // A mapping that wins over every other source; an empty path removes it.
  void setOverride(int portNumber, const std::string &devicePath);

  // The device node of a port number, or empty.
  std::string devicePath(int portNumber) const;
  // Where the mapping came from: "override", "environment", "INI", "default" or "".
  std::string source(int portNumber) const;
  // All numbers at once.
  Table table() const;

  // The serial device nodes present in /dev, in default port order.
  static std::vector<std::string> scanSerialDevices();
  // The same from other roots: `devDir` holds the nodes, `sysDir` the sysfs
  // tree that says which ttyS nodes have a UART ("class/tty/<name>/type" is 0
  // when not) and which devices are the active console ("class/tty/console/active").
  static std::vector<std::string> scanSerialDevices(const std::string &devDir, const std::string &sysDir);

private:
  // `found` holds the devices present once they have been scanned for one
  // number, so that the next numbers of the same table use them.
  std::optional<std::string> lookup(int portNumber, std::string *source,
                                    std::optional<std::vector<std::string>> &found) const;

  EnvLookup env_;
  IniLookup ini_;
  DeviceScan scan_;
  std::array<std::string, kLastPort + 1> overrides_{};
};

} // namespace kv
