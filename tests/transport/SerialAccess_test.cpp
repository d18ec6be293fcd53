// Which serial devices the Connection page explains, and what it says about them.
#include "app/transport/SerialAccess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a probe result for a device that may not be opened, carrying the errno, mode bits, group
// id and group name in that order.
kv::SerialDeviceStatus denied(int error, unsigned mode, unsigned gid, const char *group) {
  return {false, error, mode, gid, group};
}

// A device is listed only when opening failed with EACCES or EPERM. A group is named only when the
// mode gives the group both read and write, the group id is not zero and the name is not empty.
// For example, 0640 lacks group write, so ttyUSB5 is listed with no group.
TEST(SerialAccess, ListsOnlyDevicesRefusedForPermissionWithTheGroupThatGrantsAccess) {
  struct Case {
    const char *path;
    std::optional<kv::SerialDeviceStatus> status;
    bool listed;
    const char *group;
  };
  const Case cases[] = {
      {"/dev/ttyUSB0", denied(EACCES, 0660, 20, "dialout"), true, "dialout"},
      {"/dev/ttyUSB1", kv::SerialDeviceStatus{true, 0, 0660, 20, "dialout"}, false, ""},
      {"/dev/ttyUSB2", denied(EPERM, 0660, 14, "uucp"), true, "uucp"},
      // Owner only, root's group, a group that may not write, a group with no name:
      // no group to join, so none is named.
      {"/dev/ttyUSB3", denied(EACCES, 0600, 20, "dialout"), true, ""},
      {"/dev/ttyUSB4", denied(EACCES, 0660, 0, "root"), true, ""},
      {"/dev/ttyUSB5", denied(EACCES, 0640, 20, "dialout"), true, ""},
      {"/dev/ttyUSB6", denied(EACCES, 0660, 4242, ""), true, ""},
      // Gone between listing and probing, or failing for another reason: not a permission matter.
      {"/dev/ttyUSB7", std::nullopt, false, ""},
      {"/dev/ttyUSB8", denied(ENOENT, 0660, 20, "dialout"), false, ""},
      {"/dev/ttyUSB9", denied(EROFS, 0660, 20, "dialout"), false, ""},
  };
  std::vector<std::string> paths;
  std::map<std::string, std::optional<kv::SerialDeviceStatus>> statuses;
  for (const Case &c : cases) {
    paths.push_back(c.path);
    statuses[c.path] = c.status;
  }
  // The probe looks each path up with at(), which throws if the scan asks about a path outside the
  // list.
  const auto found = kv::FindDeniedSerialDevices(paths, [&](const std::string &p) { return statuses.at(p); });

  std::map<std::string, std::string> byPath;
  for (const auto &d : found) {
    byPath[d.path] = d.groupName;
  }
  // ASSERT on the count stops a case before byPath[] would insert a missing path.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(byPath.count(c.path) == 1, c.listed);
    if (c.listed) {
      EXPECT_EQ(byPath[c.path], c.group);
    }
  }
  // In the port list's order.
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].path, "/dev/ttyUSB0");
  EXPECT_EQ(found[1].path, "/dev/ttyUSB2");
}

class SerialAccessFolder : public ::testing::Test {
protected:
  // Each run gets its own dev and sys tree. A sysfs type of 0 for ttyS1 marks a legacy port with
  // no UART behind it.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv_serial_access_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "dev");
    fs::create_directories(root_ / "sys" / "class" / "tty" / "ttyS1");
    std::ofstream(root_ / "sys" / "class" / "tty" / "ttyS1" / "type") << "0\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  // Creates an empty device file with the given permissions and returns its path.
  std::string touch(const std::string &name, fs::perms perms) {
    const fs::path p = root_ / "dev" / name;
    std::ofstream(p) << "";
    fs::permissions(p, perms);
    return p.string();
  }
  fs::path root_;
};

// This overload scans the folder as the port list does and probes only the devices it keeps.
TEST_F(SerialAccessFolder, ScansTheDeviceFolderAsThePortListDoes) {
  const std::string usb = touch("ttyUSB0", fs::perms::none);
  const std::string acm = touch("ttyACM3", fs::perms::none);
  touch("ttyS1", fs::perms::none); // a legacy number without a UART
  touch("null", fs::perms::none);
  touch("ttyUSBx", fs::perms::none);

  std::vector<std::string> asked;
  const auto found = kv::FindDeniedSerialDevices((root_ / "dev").string(), (root_ / "sys").string(),
                                                 [&](const std::string &p) -> std::optional<kv::SerialDeviceStatus> {
                                                   asked.push_back(p);
                                                   return denied(EACCES, 0660, 20, "dialout");
                                                 });
  // null, ttyUSBx and the UART-less ttyS1 are never probed, and the USB device is probed before
  // the ACM one.
  EXPECT_EQ(asked, (std::vector<std::string>{usb, acm}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, usb);
  EXPECT_EQ(found[1].path, acm);
}

TEST_F(SerialAccessFolder, RealProbeReportsModeGroupAndAccess) {
  const std::string path = touch("ttyUSB0", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::group_write);
  // The file's real gid depends on the process and the folder, so it is read with stat rather than
  // assumed.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const auto status = kv::ProbeSerialDevice(path);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->mode, 0660u);
  EXPECT_EQ(status->groupId, static_cast<unsigned>(st.st_gid));
  const group *g = ::getgrgid(st.st_gid);
  EXPECT_EQ(status->groupName, g != nullptr ? std::string(g->gr_name) : std::string());
  // mayOpen is compared with access() instead of a fixed value, because the process's own rights
  // decide it.
  EXPECT_EQ(status->mayOpen, ::access(path.c_str(), R_OK | W_OK) == 0);

  fs::permissions(path, fs::perms::none);
  const auto closed = kv::ProbeSerialDevice(path);
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->mode, 0u);
  if (::geteuid() != 0) { // root opens anything
    EXPECT_FALSE(closed->mayOpen);
    EXPECT_EQ(closed->accessError, EACCES);
  }
  // A path with no file behind it gives no status at all.
  EXPECT_FALSE(kv::ProbeSerialDevice((root_ / "dev" / "ttyUSB9").string()).has_value());
}

TEST(SerialAccess, AdviceNamesTheDevicesTheGroupsAndTheCommand) {
  // An empty device list gives empty advice.
  EXPECT_EQ(kv::SerialPermissionAdvice({}), "");

  const std::string one = kv::SerialPermissionAdvice({{"/dev/ttyUSB0", "dialout"}});
  EXPECT_NE(one.find("/dev/ttyUSB0"), std::string::npos) << one;
  EXPECT_NE(one.find("the group \"dialout\""), std::string::npos) << one;
  EXPECT_NE(one.find("sudo usermod -aG dialout $USER"), std::string::npos) << one;
  EXPECT_NE(one.find("log out and log in again"), std::string::npos) << one;

  const std::string two = kv::SerialPermissionAdvice(
      {{"/dev/ttyUSB0", "dialout"}, {"/dev/ttyACM0", "uucp"}, {"/dev/ttyUSB1", "dialout"}});
  EXPECT_NE(two.find("/dev/ttyACM0 belongs to the group \"uucp\""), std::string::npos) << two;
  // Groups are joined by commas in first-seen order, each only once, although dialout belongs to
  // two devices.
  EXPECT_NE(two.find("sudo usermod -aG dialout,uucp $USER"), std::string::npos) << two;

  // No group to join: no command that would not help.
  const std::string ownerOnly = kv::SerialPermissionAdvice({{"/dev/ttyS4", ""}});
  EXPECT_NE(ownerOnly.find("/dev/ttyS4"), std::string::npos) << ownerOnly;
  EXPECT_EQ(ownerOnly.find("usermod"), std::string::npos) << ownerOnly;
  EXPECT_NE(ownerOnly.find("administrator"), std::string::npos) << ownerOnly;

  const std::string mixed = kv::SerialPermissionAdvice({{"/dev/ttyUSB0", "dialout"}, {"/dev/ttyS4", ""}});
  EXPECT_NE(mixed.find("sudo usermod -aG dialout $USER"), std::string::npos) << mixed;
  // Devices with a group and devices without one are each explained in the same text.
  EXPECT_NE(mixed.find("No group may open /dev/ttyS4"), std::string::npos) << mixed;
}

} // namespace
