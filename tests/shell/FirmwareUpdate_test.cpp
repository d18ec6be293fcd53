// The firmware update against the simulated instrument on a pseudo-terminal,
// with a fake flashing tool that writes down the arguments it was given.
#include "app/shell/FirmwareUpdate.h"
#include "app/shell/ShellServices.h"
#include "shell/RecordingShell.h"
#include "sim/Simulator.h"
#include "support/ScriptedFileDialog.h"
#include "support/SimTranscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using kvtest::RecordingShell;

// One message box as the fake window received it.
struct Box {
  kv::MsgBoxIcon icon;
  std::string title;
  std::string text;
};

// The main window's side of the update, on a real connection to the
// simulated instrument mapped to port "COM: 12". Every call is written down.
class FakeMainWindow : public kv::FirmwareUpdateHost, public kv::BigLibMessageBox {
public:
  // The port override must be set before OpenDevice so that "COM: 12" resolves to the simulator's
  // pseudo-terminal. The scripted dialog is handed to the library so the update's file request
  // gets the test's path.
  FakeMainWindow() {
    std::string error;
    EXPECT_TRUE(sim.start(&error)) << error;
    ports.setOverride(12, sim.slavePath());
    EXPECT_EQ(api.OpenDevice("COM: 12", id), 0);
    lib.File_Dialog_SetCmControl(&dialog);
  }
  // Closes the device before stopping the simulator that backs it.
  ~FakeMainWindow() override {
    api.CloseDevice(id);
    sim.stop();
  }

  kv::ApiSystem &Api() override { return api; }
  std::int32_t DeviceID() const override { return id; }
  kv::cls_BigLib &BigLib() override { return lib; }
  kv::BigLibMessageBox &MessageBoxService() override { return *this; }
  std::string ProgramTitle() const override { return "KV-5220 Ringing Generator"; }
  // Records the call and really closes the device, so the port is free for the flashing tool.
  void Disconnect() override {
    calls.push_back("Disconnect");
    api.CloseDevice(id);
  }
  std::string PortListText() const override { return "COM: 12"; }
  void ConnectToPort(const std::string &portText) override {
    calls.push_back("ConnectToPort " + portText);
    api.OpenDevice(portText, id);
  }
  // Returns whether the device is open according to the API's connection info. The force flag is
  // only recorded.
  bool UpdateConnectionStatus(bool force) override {
    calls.push_back(force ? "UpdateConnectionStatus force" : "UpdateConnectionStatus");
    bool open = false;
    std::string port, settings;
    api.GetConnectionInfo(id, open, port, settings);
    return open;
  }
  void ShowConnectionPage() override { calls.push_back("ShowConnectionPage"); }
  std::string DevicePathOfPort(int portNumber) const override { return ports.devicePath(portNumber); }

  // Records every box and lets onBox act while the box is up. It answers Ok whatever buttons were
  // asked for.
  kv::MsgBoxAnswer show(kv::MsgBoxIcon icon, kv::MsgBoxButtons, const std::string &title,
                        const std::string &text) override {
    boxes.push_back({icon, title, text});
    calls.push_back("box " + title);
    if (onBox) {
      onBox(title);
    }
    return kv::MsgBoxAnswer::Ok;
  }

  // The commands the instrument received, without frame IDs ("#3(1)").
  std::vector<std::string> received() const { return kvtest::transcriptCommands(transcript); }

  // The process id in the name keeps separate test processes from sharing a transcript.
  std::string transcript =
      (std::filesystem::temp_directory_path() / ("kv-firmware-" + std::to_string(::getpid()) + ".transcript"))
          .string();
  // transcript is declared before sim, so it is already set when this initializer deletes any
  // stale file and passes the path on.
  kvsim::Simulator sim{[this] {
    kvsim::SimulatorOptions o;
    std::filesystem::remove(transcript);
    o.transcriptPath = transcript;
    return o;
  }()};
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  kv::cls_BigLib lib;
  kvtest::ScriptedFileDialog dialog;
  std::int32_t id = 0;
  std::vector<std::string> calls;
  std::vector<Box> boxes;
  std::function<void(const std::string &)> onBox;
};

// A program folder with blanks and quotes in its name, holding the fake tool
// and a firmware image with blanks and quotes of its own.
class FirmwareUpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("Program Files \"KV\" it's"));
    firmware = program + QStringLiteral("/Firmware");
    ASSERT_TRUE(QDir().mkpath(firmware));
    argsFile = root.filePath("args.txt");
    envFile = root.filePath("env.txt");
    tool = firmware + QStringLiteral("/sflash");
    // The fake tool writes its arguments to a temporary file and then renames it. The args file
    // therefore appears only once complete, which waitForFile relies on.
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument on its own line, then the port mapping it was given.
    script.write("#!/bin/sh\n"
                 "printf '%s\\n' \"$@\" > \"$KV_TEST_ARGS.tmp\"\n"
                 "printf '%s\\n' \"$KV5220_PORT_12\" > \"$KV_TEST_ENV\"\n"
                 "mv \"$KV_TEST_ARGS.tmp\" \"$KV_TEST_ARGS\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    image = (firmware + QStringLiteral("/KV-5220 \"release\" 'v3'.bin")).toStdString();
    std::ofstream(image) << "firmware";
    // The script reads its output paths from these variables.
    qputenv("KV_TEST_ARGS", argsFile.toLocal8Bit());
    qputenv("KV_TEST_ENV", envFile.toLocal8Bit());
    update.setFirmwareFolder(firmware);
    // The wait is replaced by a recorder, so "wait 1000" shows up in calls without a real pause.
    update.setWait([this](int ms) { window.calls.push_back("wait " + std::to_string(ms)); });
    window.dialog.path = image;
    // Commands already in the transcript are counted so that newCommands returns only what comes
    // after.
    commandsBefore = window.received().size();
  }

  std::vector<std::string> newCommands() {
    const auto all = window.received();
    // min keeps the start inside the vector when the transcript holds fewer commands than the
    // baseline.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(commandsBefore, all.size())), all.end()};
  }

  static QStringList readLines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      return {};
    }
    // printf ends the file with a newline, so split leaves an empty last element, which is
    // removed. For example, "a\nb\n" gives a and b.
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
      lines.removeLast();
    }
    return lines;
  }

  // Polls every 20 ms up to 500 times, about 10 seconds, because the tool runs in its own process.
  static bool waitForFile(const QString &path) {
    for (int i = 0; i < 500 && !QFileInfo::exists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return QFileInfo::exists(path);
  }

  QTemporaryDir root;
  QString firmware, tool, argsFile, envFile;
  std::string image;
  FakeMainWindow window;
  kv::DesktopShellServices desktop;
  kv::FirmwareUpdate update{window, desktop};
  std::size_t commandsBefore = 0;
};

// The completion box can arrive while the tool is still running. The hook waits for the arguments
// before rebooting the simulator, so the reconnect after OK succeeds.
TEST_F(FirmwareUpdateTest, TheToolGetsTheImageAndPortAndTheInstrumentIsReconnected) {
  // The user power-cycles the instrument before closing the message.
  window.onBox = [this](const std::string &title) {
    if (title == "Firmware Update Complete") {
      ASSERT_TRUE(waitForFile(argsFile));
      window.sim.reboot();
    }
  };
  bool accepted = false;
  update.PerformFirmwareUpdate(accepted);
  EXPECT_TRUE(accepted);

  ASSERT_EQ(window.dialog.requests.size(), 1u);
  EXPECT_EQ(window.dialog.requests[0].DialogTitle, "Select Programming File");
  EXPECT_EQ(window.dialog.requests[0].InitDir, firmware.toStdString());
  EXPECT_EQ(window.dialog.requests[0].Filter, "KV-5220 Firmware (*.bin)|*.bin|All Files (*.*)|*.*");

  const auto sent = newCommands();
  // These two commands are the first the instrument receives once the update starts.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "#3(1)");
  EXPECT_EQ(sent[1], "#6(3000,52201,1)");

  ASSERT_TRUE(waitForFile(argsFile));
  // The port number after "-c" is 12, taken from "COM: 12". The tool also receives KV5220_PORT_12
  // set to the simulator's slave path.
  EXPECT_EQ(readLines(argsFile),
            (QStringList{QString::fromStdString(image), "-d", "-b", "115200", "-c", "12", "-s", "60"}));
  EXPECT_EQ(readLines(envFile), QStringList{QString::fromStdString(window.sim.slavePath())});

  // The expected order is: disconnect, a 1000 ms wait, the completion box, reconnecting to the
  // listed port, a forced status update and the connection page.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Disconnect", "wait 1000", "box Firmware Update Complete",
                                                    "ConnectToPort COM: 12", "UpdateConnectionStatus force",
                                                    "ShowConnectionPage"}));
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].icon, kv::MsgBoxIcon::Information);
  EXPECT_EQ(window.boxes[0].text,
            "Once complete, please cycle the device power to finish the firmware update.  Then click OK.");
  EXPECT_TRUE(window.api.IsDeviceOpen(window.id));
}

TEST_F(FirmwareUpdateTest, WithoutReconnectingTheUpdateIsNotAccepted) {
  // The user clicks OK without power-cycling: the instrument is still in its
  // update mode and does not answer, so the connection cannot be made.
  bool accepted = true;
  update.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(window.calls.back(), "ShowConnectionPage");
  EXPECT_FALSE(window.api.IsDeviceOpen(window.id));
}

// With an empty path the update stops at once: nothing is sent, shown or called.
TEST_F(FirmwareUpdateTest, CancellingTheDialogSendsNothing) {
  window.dialog.path.clear();
  bool accepted = true;
  update.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(newCommands().empty());
  EXPECT_TRUE(window.boxes.empty());
  EXPECT_TRUE(window.calls.empty());
}

// RecordingShell records the programs it is asked to start. Its empty list shows the tool is never
// started when the reset fails on a closed device.
TEST_F(FirmwareUpdateTest, WithNoInstrumentConnectedTheResetFailsAndNothingStarts) {
  window.api.CloseDevice(window.id);
  RecordingShell shell;
  kv::FirmwareUpdate offline(window, shell);
  offline.setFirmwareFolder(firmware);
  bool accepted = true;
  offline.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(shell.started.isEmpty());
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].icon, kv::MsgBoxIcon::Warning);
  EXPECT_EQ(window.boxes[0].title, "Firmware Update Error");
  EXPECT_EQ(window.boxes[0].text, kv::DescribeResult(2) + "\r\n");
}

// With the simulator silent, the box's first line is an error description other than that of
// result 0, followed by detail lines.
TEST_F(FirmwareUpdateTest, AnUnansweredCommandShowsTheQueuedErrorAndItsDetail) {
  kvsim::FaultOptions silent;
  silent.silent = true;
  window.sim.setFaults(silent);
  RecordingShell shell;
  kv::FirmwareUpdate failing(window, shell);
  failing.setFirmwareFolder(firmware);
  bool accepted = true;
  failing.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(shell.started.isEmpty());
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].title, "Firmware Update Error");
  const std::string &text = window.boxes[0].text;
  const auto crlf = text.find("\r\n");
  ASSERT_NE(crlf, std::string::npos);
  EXPECT_NE(text.substr(0, crlf), kv::DescribeResult(0));
  EXPECT_FALSE(text.substr(crlf + 2).empty()) << text; // the detail lines follow
  EXPECT_EQ(newCommands().size(), 1u);                 // only the reset was tried
  EXPECT_TRUE(window.api.IsDeviceOpen(window.id));     // one missed answer does not close it
}

// SetUp runs again for each case to restore the tool, its permissions and the dialog path. Boxes
// are cleared by hand because SetUp leaves them.
TEST_F(FirmwareUpdateTest, AMissingToolOrImageIsNamedBeforeTheInstrumentIsTouched) {
  struct Case {
    std::function<void()> arrange;
    std::string expected;
  } cases[] = {
      {[this] { QFile::remove(tool); }, "Error when executing firmware update: the flashing tool \"" +
                                            tool.toStdString() + "\" was not found."},
      {[this] { QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner); },
       "Error when executing firmware update: the flashing tool \"" + tool.toStdString() +
           "\" cannot be run."},
      {[this] { window.dialog.path = image + ".gone"; },
       "Error when executing firmware update: the firmware image \"" + image + ".gone\" was not found."},
  };
  for (auto &c : cases) {
    SetUp();
    window.boxes.clear();
    c.arrange();
    bool accepted = true;
    update.PerformFirmwareUpdate(accepted);
    EXPECT_FALSE(accepted);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].icon, kv::MsgBoxIcon::Warning);
    EXPECT_EQ(window.boxes[0].title, "KV-5220 Ringing Generator");
    EXPECT_EQ(window.boxes[0].text, c.expected);
    // Each problem is reported before any command is sent, and the device stays open.
    EXPECT_TRUE(newCommands().empty());
    EXPECT_TRUE(window.api.IsDeviceOpen(window.id));
  }
}

// With the shell refusing to start the tool, the host sees only the Disconnect and the error box,
// with no reconnect.
TEST_F(FirmwareUpdateTest, AFailedStartIsReportedAndNotAccepted) {
  RecordingShell shell;
  shell.startResult = false;
  shell.startError = "Permission denied";
  kv::FirmwareUpdate refused(window, shell);
  refused.setFirmwareFolder(firmware);
  refused.setWait([](int) {});
  bool accepted = true;
  refused.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(shell.started.size(), 1);
  EXPECT_EQ(shell.started[0].program, tool);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].title, "KV-5220 Ringing Generator");
  EXPECT_EQ(window.boxes[0].text, "Error when executing firmware update: Permission denied");
  // The instrument stays in its update mode with the port closed; the user
  // reconnects by hand.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Disconnect", "box KV-5220 Ringing Generator"}));
}

} // namespace
