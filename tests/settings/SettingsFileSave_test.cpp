// Writing settings files: line 1 and the information lines, the blocks, the
// replacement that leaves the old file whole when anything fails, and the
// File menu operations with their dialogs, boxes, path and caption.
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileCommands.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"
#include "support/ScriptedFileDialog.h"
#include "support/SettingsFakeHost.h"
#include "support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kvtest::FakeSettingsHost;

using kvtest::crlfLines;
using kvtest::kProgram;
using kvtest::readAll;

const kv::SettingsFileTime kTime{2026, 3, 7, 9, 5, 41};

std::vector<std::string> folderEntries(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsFileSave, IdentificationAndInformationLines) {
  FakeSettingsHost host;
  host.info.AppPath = "/opt/Kv5220Ctl";
  host.info.Connected = true;
  host.info.PortName = "COM: 1";
  host.info.PortSettings = "115200,n,8,1";
  host.info.Description = "KV-5220 Ringing Generator";
  host.info.SerialNumber = "A0123";
  host.info.ProductIdentifier = 0x1C70;
  host.info.UnitIdentifier = "0000123400005678";
  host.info.CommSysVersion = "1.0.2";
  host.info.FirmwareVersion = "1.2.0";
  host.info.HardwareVersion = "1.0.0";
  host.info.BirthDate = *kv::RegisterDate::fromCalendar(2008, 5, 14);
  host.info.LastCalibrated = *kv::RegisterDate::fromCalendar(2008, 5, 1);
  host.info.ErrorLines = {"Timeout on GET 21", "Line two"};
  const auto lines = crlfLines(kv::ComposeSettingsFile(host, kProgram, kTime));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Kv5220Ctl:2:1.0.51:2026-03-07:09-05-41");
  EXPECT_EQ(lines[1], "! APPPATH = /opt/Kv5220Ctl");
  //                   0             14            28
  EXPECT_EQ(lines[2], "! CONNECTION= True          COM: 1        115200,n,8,1");
  EXPECT_EQ(lines[3], "! DEVICE= KV-5220 Ringing Generator       A0123         0x1C70        0000123400005678"
                      "            1.0.2");
  EXPECT_EQ(lines[4], "! DEVVRS= 1.2.0             1.0.0");
  EXPECT_EQ(lines[5], "! DATES= 05/14/08           05/01/08");
  EXPECT_EQ(lines[6], "! ERRORS= Lines  2 ");
  EXPECT_EQ(lines[7], "! >Timeout on GET 21");
  EXPECT_EQ(lines[8], "! >Line two");
  EXPECT_EQ(lines[9], "*CADENCE");
}

TEST(SettingsFileSave, WithoutADeviceEveryInformationLineIsStillWritten) {
  FakeSettingsHost host;
  const auto lines = crlfLines(kv::ComposeSettingsFile(host, kProgram, kTime));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[1], "! APPPATH = ");
  EXPECT_EQ(lines[2], "! CONNECTION= False" + std::string(9 + 14, ' '));
  EXPECT_EQ(lines[3], "! DEVICE=                   0x0                         ");
  EXPECT_EQ(lines[4], "! DEVVRS=     ");
  const std::string fallback = kv::RegisterDate::fallback().format("%x");
  std::string dates = "! DATES= " + fallback;
  kv::AppendPrintZone(dates, fallback);
  EXPECT_EQ(lines[5], dates);
  EXPECT_EQ(lines[6], "! ERRORS= Lines  0 ");
  EXPECT_EQ(lines[7], "*CADENCE");
}

TEST(SettingsFileSave, PrintZonesStartEveryFourteenColumnsAfterAtLeastOneBlank) {
  for (std::size_t length : {0u, 1u, 13u, 14u, 15u, 27u, 28u}) {
    std::string line(length, 'x');
    kv::AppendPrintZone(line, "v");
    EXPECT_EQ(line.size() % 14, 1u) << length;
    EXPECT_GT(line.size() - 1, length) << length;
    EXPECT_LE(line.size() - 1 - length, 14u) << length;
  }
}

TEST(SettingsFileSave, BlocksInOrderWithPanelLinesAndTheDisplayBoxes) {
  FakeSettingsHost host;
  host.meters = {true, false, false, true, true, true};
  host.boxes["Freq"] = "25.0";
  host.lists.at("OffMode").position = 2;
  host.texts["Cadence"] = "Double Ringing";
  const auto lines = crlfLines(kv::ComposeSettingsFile(host, kProgram, kTime));
  std::vector<std::string> headers;
  for (const std::string &l : lines) {
    if (!l.empty() && l[0] == '*') {
      headers.push_back(l);
    }
  }
  const std::vector<std::string> expected = {"*CADENCE", "*END", "*GENERATOR", "*END", "*TERMINALS", "*END",
                                             "*LINESTATE", "*END", "*MEASURE", "*END", "*DIO", "*END",
                                             "*DISPLAY", "*END", "*CAPTURE", "*END"};
  EXPECT_EQ(headers, expected);
  const auto at = [&](const std::string &line) { return std::find(lines.begin(), lines.end(), line); };
  EXPECT_NE(at("Freq= 25"), lines.end());
  EXPECT_NE(at("OffMode= 2 "), lines.end());
  EXPECT_NE(at("Cadence=Double Ringing"), lines.end());
  EXPECT_NE(at("AC= 0"), lines.end()) << "a box showing \"-\" is saved as 0";
  const auto display = at("*DISPLAY");
  ASSERT_NE(display, lines.end());
  EXPECT_EQ(std::vector<std::string>(display + 1, display + 6),
            (std::vector<std::string>{"VMINMAX=-1", "VAVE=0", "IMINMAX=0", "IAVE=-1", "ZAVE=-1"}));
  // The defaults: slot 0 never, the table's last slot is 4.
  const auto cadence = at("*CADENCE");
  EXPECT_EQ(std::vector<std::string>(cadence + 1, cadence + 6),
            (std::vector<std::string>{"SIZE=4", "C1=1:Single Burst:Name Single Burst%0D%0AON 2000 OFF",
                                      "C2=2:Single Ringing:Name Single Ringing%0D%0ALoop%0D%0A  On 2000 Off "
                                      "4000%0D%0ALoopEnd",
                                      "C3=3:Double Ringing:Name Double Ringing%0D%0ALoop%0D%0A  On 700 Off 600 On "
                                      "700 Off 4000%0D%0ALoopEnd",
                                      "*END"}));
}

// A key line is one record whatever its value holds.
TEST(SettingsFileSave, LineBreaksInValuesCannotAddLines) {
  FakeSettingsHost host;
  host.texts["Cadence"] = "x\r\n*END\r\n*FOO";
  host.info.ErrorLines = {"first\r\nsecond"};
  const std::string text = kv::ComposeSettingsFile(host, kProgram, kTime);
  const auto lines = crlfLines(text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Cadence=x  *END  *FOO"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "! >first  second"), lines.end());
  FakeSettingsHost back;
  std::istringstream in(text);
  EXPECT_TRUE(kv::LoadSettingsStream(in, "t.dat", back, "Kv5220Ctl").ok());
}

class SettingsFileSaveOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    path = folder.file("Settings.dat");
    std::ofstream(path, std::ios::binary) << old;
  }
  kvtest::TempFolder folder;
  FakeSettingsHost host;
  std::string path;
  const std::string old = "Kv5220Ctl:2:1.0.0:2020-01-01:00-00-00\r\n*GENERATOR\r\nFreq= 30\r\n*END\r\n";
};

TEST_F(SettingsFileSaveOnDisk, ReplacesTheFileWithTheComposedText) {
  ASSERT_TRUE(kv::SaveSettingsFile(path, host, kProgram, kTime).ok());
  EXPECT_EQ(readAll(path), kv::ComposeSettingsFile(host, kProgram, kTime));
  EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"Settings.dat"}) << "no temporary file left";
}

TEST_F(SettingsFileSaveOnDisk, AFailingPanelLeavesTheOldFile) {
  host.failures[kv::SettingsFileBlock::DIO] = "The digital I/O panel is not ready.";
  EXPECT_EQ(kv::SaveSettingsFile(path, host, kProgram, kTime).Failure, "The digital I/O panel is not ready.");
  EXPECT_EQ(readAll(path), old);
}

TEST_F(SettingsFileSaveOnDisk, AReadOnlyFileIsNotReplaced) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(kv::SaveSettingsFile(path, host, kProgram, kTime).Failure,
            "Cannot write " + path + ": the file is read-only.");
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(kv::SaveSettingsFile(folder.path().string(), host, kProgram, kTime).Failure,
            folder.path().string() + " is a folder.");
}

// A settings file kept as a link (to a shared folder, say) stays a link, and
// the file it names is the one that gets the new settings.
TEST_F(SettingsFileSaveOnDisk, ASaveThroughALinkWritesTheFileItNames) {
  fs::create_directories(folder.path() / "shared");
  const fs::path real = folder.path() / "shared" / "Bench.dat";
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, fs::path>> links; // link name -> what it points at
  };
  const std::vector<Case> cases = {
      {"a relative link", {{"Rel.dat", "shared/Bench.dat"}}},
      {"an absolute link", {{"Abs.dat", real}}},
      {"a chain of links", {{"Chain.dat", "Rel.dat"}, {"Rel.dat", "shared/Bench.dat"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &[name, to] : c.links) {
      fs::remove(folder.path() / name);
      fs::create_symlink(to, folder.path() / name);
    }
    std::ofstream(real, std::ios::binary) << old;
    const std::string link = folder.file(c.links.front().first);
    ASSERT_TRUE(kv::SaveSettingsFile(link, host, kProgram, kTime).ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real.string()), kv::ComposeSettingsFile(host, kProgram, kTime));
    EXPECT_EQ(folderEntries(folder.path() / "shared"), std::vector<std::string>{"Bench.dat"});
  }
  // A link to a file not made yet: the file is made where the link points.
  fs::create_symlink("shared/New.dat", folder.path() / "Dangling.dat");
  ASSERT_TRUE(kv::SaveSettingsFile(folder.file("Dangling.dat"), host, kProgram, kTime).ok());
  EXPECT_TRUE(fs::is_symlink(folder.path() / "Dangling.dat"));
  EXPECT_EQ(readAll(folder.file("shared/New.dat")), kv::ComposeSettingsFile(host, kProgram, kTime));
  // Links that go round in a loop name no file: the save says so and makes none.
  fs::create_symlink("LoopB.dat", folder.path() / "LoopA.dat");
  fs::create_symlink("LoopA.dat", folder.path() / "LoopB.dat");
  const std::string failure = kv::SaveSettingsFile(folder.file("LoopA.dat"), host, kProgram, kTime).Failure;
  EXPECT_EQ(failure.rfind("Cannot write " + folder.file("LoopA.dat") + ": ", 0), 0u) << failure;
  EXPECT_TRUE(fs::is_symlink(folder.path() / "LoopA.dat"));
}

// Runs `body` in a child process and returns its exit code; the child may
// give up privileges or shrink its limits without touching this process.
template <typename Body> int inChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Exit codes of the children: 0 the save failed with the expected cause.
constexpr int kSavedAnyway = 1;
constexpr int kOtherCause = 2;
constexpr int kSetupFailed = 3;

TEST_F(SettingsFileSaveOnDisk, AReadOnlyFolderLeavesTheOldFileByteIdentical) {
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int result = inChild([&] {
    // An administrator may write anywhere: save as an ordinary user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return kSetupFailed;
    }
    const auto outcome = kv::SaveSettingsFile(path, host, kProgram, kTime);
    if (outcome.ok()) {
      return kSavedAnyway;
    }
    return outcome.Failure == "Cannot write " + path + ": Permission denied." ? 0 : kOtherCause;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"Settings.dat"});
}

TEST_F(SettingsFileSaveOnDisk, AFullDiskLeavesTheOldFileByteIdentical) {
  const int result = inChild([&] {
    // Writing past the limit fails with "File too large" instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200, 200};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return kSetupFailed;
    }
    const auto outcome = kv::SaveSettingsFile(path, host, kProgram, kTime);
    if (outcome.ok()) {
      return kSavedAnyway;
    }
    return outcome.Failure == "Cannot write " + path + ": File too large." ? 0 : kOtherCause;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"Settings.dat"});
}

// ---------------------------------------------------------------- the File menu operations

class SettingsFileMenuOperations : public ::testing::Test {
protected:
  SettingsFileMenuOperations() : commands(lib, host, kProgram) {
    lib.setMessageBox(&boxes);
    lib.File_Dialog_SetCmControl(&dialog);
    commands.setTimeSource([] { return kTime; });
    host.path = folder.file("Settings.dat");
    target = folder.file("Bench A.dat");
  }
  void choose(const std::string &path) {
    dialog.path = path;
  }

  kvtest::TempFolder folder;
  kvtest::RecordingMessageBox boxes;
  kvtest::ScriptedFileDialog dialog;
  kv::cls_BigLib lib;
  FakeSettingsHost host;
  kv::SettingsFileCommands commands;
  std::string target;
};

TEST_F(SettingsFileMenuOperations, SaveAsksWhereThenWritesAndShowsTheName) {
  choose(target);
  ASSERT_TRUE(commands.SaveSettingsFile());
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.asked[0], "save");
  EXPECT_EQ(dialog.requests[0].DialogTitle, "Save Settings to File");
  EXPECT_EQ(dialog.requests[0].Filter, "KV-5220 Settings (*.dat)|*.dat|All Files (*.*)|*.*");
  EXPECT_EQ(dialog.requests[0].InitDir, folder.path().string());
  EXPECT_EQ(dialog.requests[0].FileName, "Settings.dat");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(readAll(target), kv::ComposeSettingsFile(host, kProgram, kTime));
  EXPECT_EQ(host.path, target);
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator [Bench A.dat]");
}

TEST_F(SettingsFileMenuOperations, SaveOverAnExistingFileOnlyWhenTheUserSaysYes) {
  std::ofstream(target, std::ios::binary) << "keep me";
  choose(target);
  boxes.answers = {kv::MsgBoxAnswer::No};
  EXPECT_FALSE(commands.SaveSettingsFile());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "File Exists");
  EXPECT_EQ(boxes.shown[0].text,
            "The file:  " + target + "  already exists.\r\n\r\nDo you wish to write over this file?");
  EXPECT_EQ(readAll(target), "keep me");
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator");

  boxes.answers = {kv::MsgBoxAnswer::Yes};
  EXPECT_TRUE(commands.SaveSettingsFile());
  EXPECT_EQ(readAll(target), kv::ComposeSettingsFile(host, kProgram, kTime));
}

TEST_F(SettingsFileMenuOperations, CancellingEitherDialogDoesNothing) {
  dialog.path.clear();
  EXPECT_FALSE(commands.SaveSettingsFile());
  EXPECT_FALSE(commands.OpenSettingsFile());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(host.log.empty()) << "not even the cadence editor is closed";
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator");
  EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{});
}

TEST_F(SettingsFileMenuOperations, AFailedSaveSaysWhyAndKeepsPathAndCaption) {
  std::ofstream(target, std::ios::binary) << "old";
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_FALSE(commands.SaveSettingsFilePath(target));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, kv::MsgBoxIcon::Warning);
  EXPECT_EQ(boxes.shown[0].title, "Save Settings to a File");
  EXPECT_EQ(boxes.shown[0].text,
            "Unable to save the settings.\r\n\r\nCannot write " + target + ": the file is read-only.");
  EXPECT_EQ(host.path, folder.file("Settings.dat"));
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator");
}

TEST_F(SettingsFileMenuOperations, OpenClosesTheEditorLoadsAndShowsTheName) {
  std::ofstream(target, std::ios::binary)
      << "Kv5220Ctl:2:1.0.51:2008-05-14:10-32-07\r\n*GENERATOR\r\nFreq= 45\r\n*END\r\n";
  choose(target);
  ASSERT_TRUE(commands.OpenSettingsFile());
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.asked[0], "open");
  EXPECT_EQ(dialog.requests[0].DialogTitle, "Load Settings from a File");
  EXPECT_EQ(dialog.requests[0].Filter, "KV-5220 Settings (*.dat)|*.dat|All Files (*.*)|*.*");
  EXPECT_EQ(dialog.requests[0].InitDir, folder.path().string());
  EXPECT_EQ(dialog.requests[0].FileName, "Settings.dat");
  EXPECT_EQ(host.log, (std::vector<std::string>{"CloseCadenceEditor", "Updating on", "Load *GENERATOR",
                                                "Updating off"}));
  EXPECT_EQ(host.boxes["Freq"], "45.0");
  EXPECT_EQ(host.path, target);
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator [Bench A.dat]");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsFileMenuOperations, AFailedOpenSaysWhyAndKeepsPathAndCaption) {
  std::ofstream(target, std::ios::binary) << "Kv5220Ctl:7\r\n";
  EXPECT_FALSE(commands.OpenSettingsFilePath(target));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, kv::MsgBoxIcon::Warning);
  EXPECT_EQ(boxes.shown[0].title, "Load Settings from a File");
  EXPECT_EQ(boxes.shown[0].text, "Unable to load the settings.\r\n\r\nThis file was created by an newer version of "
                                 "this application and can not be loaded.");
  EXPECT_EQ(host.path, folder.file("Settings.dat"));
  EXPECT_EQ(host.caption, "KV-5220 Ringing Generator");
}

// ---------------------------------------------------------------- command line

TEST(SettingsFileCommandLine, WaitsForAFullRefreshCycleWhenConnected) {
  kv::SettingsFileCommandLineOpen open("/tmp/a.dat");
  EXPECT_FALSE(open.StartupDone(true));
  // The first tick may fall on any turn; all five must have run.
  for (int slot : {3, 4, 0, 1}) {
    EXPECT_FALSE(open.TickRan(true, slot)) << slot;
  }
  EXPECT_FALSE(open.TickRan(true, 1));
  EXPECT_TRUE(open.TickRan(true, 2));
  EXPECT_FALSE(open.pending());
  EXPECT_FALSE(open.TickRan(true, 2)) << "once only";
}

TEST(SettingsFileCommandLine, WithoutAConnectionTheFileIsDueAtOnce) {
  kv::SettingsFileCommandLineOpen atStart("/tmp/a.dat");
  EXPECT_TRUE(atStart.StartupDone(false));
  EXPECT_FALSE(atStart.TickRan(false, 0));

  kv::SettingsFileCommandLineOpen lost("/tmp/a.dat");
  EXPECT_FALSE(lost.StartupDone(true));
  EXPECT_FALSE(lost.TickRan(true, 0));
  EXPECT_TRUE(lost.TickRan(false, 1)) << "the link went before the cycle was complete";

  kv::SettingsFileCommandLineOpen none;
  EXPECT_FALSE(none.StartupDone(false));
  EXPECT_FALSE(none.TickRan(false, 0));
}

} // namespace
