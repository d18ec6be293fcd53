#include "app/transport/PortMap.h"
#include "app/utility/IniLookup.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// An INI file in a folder of its own, and a lookup on it.
struct IniFile {
  explicit IniFile(const std::string &text) { std::ofstream(path, std::ios::binary) << text; }
  kvtest::TempFolder dir;
  std::string path = dir.file("Kv5220Ctl.ini");
  kv::IniValueLookup lookup = kv::makeIniLookup(path);
};

TEST(IniLookup, ReadsSectionAndKeyAfreshOnEveryCall) {
  IniFile ini("[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  const std::string &path = ini.path;
  const auto &lookup = ini.lookup;
  EXPECT_EQ(lookup("Ports", "COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(lookup("ports", "com1"), "/dev/ttyUSB0");
  EXPECT_EQ(lookup("Ports", "COM2"), "");
  kv::cls_BigLib lib;
  lib.Ini_SetValue("Ports", "COM2", "/dev/ttyACM0", path);
  EXPECT_EQ(lookup("Ports", "COM2"), "/dev/ttyACM0");
  EXPECT_EQ(kv::makeIniLookup(ini.dir.file("none.ini"))("Ports", "COM1"), "");
}

// The lookup keeps the text between calls; any change to the file, even one
// that keeps its size and its inode, is read, and so is its removal.
TEST(IniLookup, AFileChangedInPlaceIsReadAgain) {
  IniFile ini("[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  const std::string &path = ini.path;
  const auto &lookup = ini.lookup;
  EXPECT_EQ(lookup("Ports", "COM1"), "/dev/ttyUSB0");
  {
    std::fstream same(path, std::ios::binary | std::ios::in | std::ios::out);
    same.seekp(static_cast<std::streamoff>(std::string("[Ports]\r\nCOM1=/dev/ttyUSB").size()));
    same << '7';
  }
  EXPECT_EQ(lookup("Ports", "COM1"), "/dev/ttyUSB7");
  std::remove(path.c_str());
  EXPECT_EQ(lookup("Ports", "COM1"), "");
  std::ofstream(path, std::ios::binary) << "[Ports]\r\nCOM1=tcp://bench2:2000\r\n";
  EXPECT_EQ(lookup("Ports", "COM1"), "tcp://bench2:2000");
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
