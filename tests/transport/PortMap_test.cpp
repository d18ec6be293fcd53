/*
 * Checks how a port number becomes a device path and how serial devices are found. PortMap takes
 * three callables: an environment lookup that returns an optional, an INI reader taking a section
 * and a key, and a device lister; the first two may be null. An override set on the map comes
 * first, then the environment, then the INI, then the n-th listed device. The scan tests read
 * either the machine's own devices or a fake dev and sysfs tree built in a temporary folder.
 */
#include "app/transport/PortMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

TEST(PortMap, OverrideThenEnvironmentThenIniThenDevicesFound) {
  // KV5220_PORT_6 is present but empty, which case 6 shows hides port 6's INI entry and its
  // default device as well.
  std::map<std::string, std::string> env{
      {"KV5220_PORT_2", "/dev/envtwo"}, {"KV5220_PORT_3", "/dev/envthree"}, {"KV5220_PORT_6", ""}};
  std::map<std::string, std::string> ini{
      {"COM3", "/dev/inithree"}, {"COM4", "/dev/inifour"}, {"COM6", "/dev/inisix"}};
  // The lambdas capture env and ini by reference, so the map must not outlive them.
  kv::PortMap map(
      [&](const std::string &name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      [&](const std::string &section, const std::string &key) {
        EXPECT_EQ(section, "Ports");
        auto it = ini.find(key);
        // A missing key gives an empty string, read as no INI entry.
        return it == ini.end() ? std::string() : it->second;
      },
      [] {
        return std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1",
                                        "/dev/ttyS2",   "/dev/ttyS3", "/dev/ttyS4"};
      });
  map.setOverride(1, "/dev/pts/9");

  struct Case {
    int port;
    const char *path;
    const char *source;
  };
  // Port 3 has both an environment and an INI entry, and the environment wins. Port 5 has neither,
  // so it takes the fifth listed device, index 4, /dev/ttyS3. Port 7 has no seventh device, and
  // ports 0 and 21 are out of range, so all three give empty paths.
  const Case cases[] = {
      {1, "/dev/pts/9", "override"},
      {2, "/dev/envtwo", "environment"},
      {3, "/dev/envthree", "environment"},
      {4, "/dev/inifour", "INI"},
      {5, "/dev/ttyS3", "default"},
      {7, "", ""},
      {0, "", ""},
      {21, "", ""},
      // Set but empty in the environment: no device, neither the INI's nor the default.
      {6, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(map.devicePath(c.port), c.path);
    EXPECT_EQ(map.source(c.port), c.source);
  }

  // Without other entries, the n-th device found is port n.
  kv::PortMap defaults(nullptr, nullptr, [] { return std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}; });
  EXPECT_EQ(defaults.devicePath(1), "/dev/ttyUSB0");
  EXPECT_EQ(defaults.devicePath(2), "/dev/ttyS0");
  EXPECT_EQ(defaults.source(2), "default");
  EXPECT_EQ(defaults.devicePath(3), "");
}

// Only relative orders are checked, since the devices present depend on the machine.
TEST(PortMap, ScanOrdersDevicesByKindThenNumber) {
  const auto found = kv::PortMap::scanSerialDevices();
  // Whatever this machine has, ttyS10 never comes before ttyS2 and USB adapters come first.
  auto pos = [&](const std::string &p) { return std::find(found.begin(), found.end(), p) - found.begin(); };
  // pos returns found.size() for a missing path, so the check runs only when both devices exist.
  if (pos("/dev/ttyS2") < static_cast<long>(found.size()) && pos("/dev/ttyS10") < static_cast<long>(found.size())) {
    EXPECT_LT(pos("/dev/ttyS2"), pos("/dev/ttyS10"));
  }
  for (std::size_t i = 1; i < found.size(); ++i) {
    // rfind(prefix, 0) == 0 is a prefix test, so this fails if a ttyUSB device directly follows a
    // ttyS device.
    EXPECT_FALSE(found[i].rfind("/dev/ttyUSB", 0) == 0 && found[i - 1].rfind("/dev/ttyS", 0) == 0);
  }
}

TEST(PortMap, ScanLeavesOutPortsWithoutAUartAndTheConsole) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent runs apart.
  const fs::path root = fs::temp_directory_path() / ("kv-portmap-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path dev = root / "dev";
  const fs::path tty = root / "sys" / "class" / "tty";
  fs::create_directories(dev);
  // ttySx, ttyS and tty0 carry no device number of a serial kind, and the expected list leaves
  // them out.
  for (const char *name : {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS10", "ttyUSB1", "ttyUSB0", "ttyACM0",
                           "ttySx", "ttyS", "tty0"}) {
    std::ofstream(dev / name).put('\n');
  }
  auto sysfs = [&](const std::string &name, const std::string &file, const std::string &text) {
    fs::create_directories(tty / name);
    std::ofstream(tty / name / file) << text;
  };
  sysfs("console", "active", "tty0 ttyS0\n"); // the machine's console is on ttyS0
  sysfs("ttyS0", "type", "4\n");
  sysfs("ttyS1", "type", "0\n"); // a legacy number with no UART behind it
  sysfs("ttyS2", "type", "4\n");
  sysfs("ttyS10", "type", "4\n");
  // ttyS3 has no type file: nothing says it lacks a UART.
  const auto found = kv::PortMap::scanSerialDevices(dev.string(), (root / "sys").string());
  std::vector<std::string> expected;
  // ttyUSB0 comes before ttyUSB1 although it was created after it, and ttyS10 comes after ttyS3,
  // so the sort is numeric by kind, not by creation or text order.
  for (const char *name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS2", "ttyS3", "ttyS10"}) {
    expected.push_back((dev / name).string());
  }
  EXPECT_EQ(found, expected);
  fs::remove_all(root);
}

} // namespace
