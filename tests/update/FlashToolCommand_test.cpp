// The flashing tool's command line and the update server settings.
#include "app/update/FlashToolCommand.h"
#include "app/update/UpdateServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Each case pairs a port text with the number expected from it. The number after the first colon
// is read, and spaces around it are allowed. "A:5:6" gives 5, so later colons are ignored. A text
// with no colon, no digits, zero, a negative number or a number too large for an int gives 1.
TEST(FlashToolCommand, PortNumberComesFromThePortText) {
  struct Case {
    const char *text;
    int port;
  } cases[] = {
      {"COM: 12", 12}, {"COM:3", 3}, {"COM:  7 ", 7}, {"COM: 0", 1}, {"COM: -4", 1},
      {"COM12", 1},    {"", 1},      {"COM: x", 1},   {"A:5:6", 5},  {"COM: 99999999999", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::FlashPortNumber(c.text), c.port) << c.text;
  }
}

// The path keeps its spaces and double quotes and stays one unquoted element. The port number
// becomes the text after "-c", and every other option is fixed.
TEST(FlashToolCommand, TheImageIsOneArgumentFollowedByTheFixedOptions) {
  const std::string image = "/home/me/My \"Firmware\" v2/kv 5220.bin";
  EXPECT_EQ(kv::FlashToolArguments(image, 12),
            (std::vector<std::string>{image, "-d", "-b", "115200", "-c", "12", "-s", "60"}));
}

TEST(UpdateServer, DefaultsAndIniSettings) {
  // The file name carries the process id, so runs in parallel use different files.
  const std::string ini =
      (std::filesystem::temp_directory_path() / ("kv-update-" + std::to_string(::getpid()) + ".ini"))
          .string();
  // The file is removed first, so the first read really sees a missing file and must return the
  // defaults.
  std::remove(ini.c_str());
  kv::UpdateServer missing = kv::ReadUpdateServer(ini);
  EXPECT_EQ(missing.WebHost, "https://www.korvella.com");
  EXPECT_EQ(missing.VersionsFile, "/versions.txt");

  {
    std::ofstream out(ini);
    out << "[Updates]\r\nWebHost= mirror.example.test/ \r\nVersionsFile=kv/versions.txt\r\n";
  }
  const kv::UpdateServer set = kv::ReadUpdateServer(ini);
  EXPECT_EQ(set.WebHost, "https://mirror.example.test");
  EXPECT_EQ(set.VersionsFile, "/kv/versions.txt");

  {
    std::ofstream out(ini);
    // A host that has its own scheme is kept as written. An empty VersionsFile falls back to the
    // default path.
    out << "[Updates]\r\nWebHost=http://127.0.0.1:8080\r\nVersionsFile=\r\n";
  }
  const kv::UpdateServer local = kv::ReadUpdateServer(ini);
  EXPECT_EQ(local.WebHost, "http://127.0.0.1:8080");
  EXPECT_EQ(local.VersionsFile, "/versions.txt");
  std::remove(ini.c_str());
}

} // namespace
