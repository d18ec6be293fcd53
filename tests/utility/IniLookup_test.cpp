#include "app/transport/PortMap.h"
#include "app/utility/IniLookup.h"
#include "app/utility/cls_BigLib.h"
#include "utility/BigLibFakes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(IniLookup, ReadsSectionAndKeyAfreshOnEveryCall) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("Kv5220Ctl.ini");
  std::ofstream(path, std::ios::binary) << "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n";
  const auto lookup = kv::makeIniLookup(path);
  EXPECT_EQ(lookup("Ports", "COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(lookup("ports", "com1"), "/dev/ttyUSB0");
  EXPECT_EQ(lookup("Ports", "COM2"), "");
  kv::cls_BigLib lib;
  lib.Ini_SetValue("Ports", "COM2", "/dev/ttyACM0", path);
  EXPECT_EQ(lookup("Ports", "COM2"), "/dev/ttyACM0");
  EXPECT_EQ(kv::makeIniLookup(dir.file("none.ini"))("Ports", "COM1"), "");
}

TEST(IniLookup, FeedsThePortMap) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("Kv5220Ctl.ini");
  kv::cls_BigLib lib;
  lib.Ini_SetValue("Ports", "COM3", "/dev/ttyS4", path);
  kv::PortMap map([](const std::string &) { return std::nullopt; }, kv::makeIniLookup(path),
                  [] { return std::vector<std::string>{}; });
  EXPECT_EQ(map.devicePath(3), "/dev/ttyS4");
  EXPECT_EQ(map.source(3), "INI");
  EXPECT_EQ(map.devicePath(4), "");
}

} // namespace
