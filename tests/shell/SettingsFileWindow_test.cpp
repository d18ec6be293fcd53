// Settings files through the connected main window and its real panels: what
// a load sends to the simulated instrument, in which order, what the
// instrument holds afterwards, and the same set-up saved back.
#include "support/MainWindowFixture.h"
#include "support/ScopedLocale.h"
#include "support/SettingsFileText.h"

#include "app/registers/modApiRingGenerator.h"
#include "app/settings/SettingsFile.h"
#include "sim/SimClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

using kvtest::blockLines;
using kvtest::kExampleTime;
using kvtest::kProgram;
using kvtest::readAll;

const std::string kGoldenPath = std::string(KV_SETTINGS_GOLDEN_DIR) + "/worked_example.dat";

// The block of the file whose settings a command changes, by its register;
// empty for reads and for registers no block sets.
std::string blockOfCommand(const std::string &command) {
  if (command.size() < 2 || (command[0] != '>' && command[0] != '#')) {
    return {};
  }
  const int reg = std::atoi(command.c_str() + 1);
  if ((reg >= 9 && reg <= 11) || (reg >= 20 && reg <= 29)) {
    return "GENERATOR";
  }
  if (reg >= 44 && reg <= 47) {
    return "TERMINALS";
  }
  if (reg >= 30 && reg <= 32) {
    return "LINESTATE";
  }
  if (reg == 33) {
    return "MEASURE";
  }
  if ((reg >= 39 && reg <= 43) || reg == 48 || reg == 49) {
    return "DIO";
  }
  if (reg >= 50 && reg <= 52) {
    return "CAPTURE";
  }
  return {};
}

// A window connected to an instrument whose high-voltage supply is up, with
// one full refresh cycle behind it (the feed resistor list comes from it).
struct LoadedWindow {
  LoadedWindow() {
    kvsim::SimulatorOptions options;
    options.clock = &clock;
    f.addInstrument(1, options);
    kv::frmMain &w = f.start();
    EXPECT_NE(w.DeviceID(), 0);
    clock.advanceMs(2000);
    f.tick(5);
    f.newCommands(1);
  }
  kv::frmMain &window() { return *f.window; }
  kv::ApiSystem &api() { return f.api(); }
  kvsim::ManualSimClock clock;
  kvtest::MainWindowFixture f;
};

TEST(SettingsFileWindow, LoadingSetsTheInstrumentBlockByBlockInFileOrder) {
  LoadedWindow l;
  kv::frmMain &w = l.window();
  const kv::SettingsFileOutcome outcome = kv::LoadSettingsFile(kGoldenPath, w, "Kv5220Ctl");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_FALSE(w.Updating());
  EXPECT_TRUE(l.f.boxes.shown.empty());

  std::vector<std::string> order;
  for (const std::string &command : l.f.newCommands(1)) {
    const std::string block = blockOfCommand(command);
    if (!block.empty() && (order.empty() || order.back() != block)) {
      order.push_back(block);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"GENERATOR", "TERMINALS", "LINESTATE", "MEASURE", "DIO", "CAPTURE"}));

  // What the instrument now holds is what the file says.
  kv::ApiSystem &api = l.api();
  const std::int32_t id = w.DeviceID();
  double frequency = 0, dc = 0, peak = 0, rms = 0;
  ASSERT_EQ(kv::GetGeneratorSettings(api, id, frequency, dc, peak, rms), 0);
  EXPECT_DOUBLE_EQ(frequency, 20);
  EXPECT_DOUBLE_EQ(dc, -48);
  EXPECT_NEAR(rms, 90, 1e-6);
  std::int32_t state = -1;
  bool clip = false, low = false, off = false;
  ASSERT_EQ(kv::GetGeneratorState(api, id, state, clip, low, off), 0);
  EXPECT_EQ(state, 0) << "a load turns the generator off";
  double start = -1, end = -1;
  std::int32_t turnOff = -1;
  ASSERT_EQ(kv::GetPhaseSettings(api, id, start, end, turnOff), 0);
  EXPECT_DOUBLE_EQ(start, 0);
  EXPECT_DOUBLE_EQ(end, 0);

  double currentThreshold = 0, impedanceThreshold = 0;
  std::int32_t currentDelay = 0, impedanceDelay = 0, blind = 0;
  ASSERT_EQ(kv::GetHookDetectSettings(api, id, currentThreshold, impedanceThreshold, currentDelay, impedanceDelay,
                                      blind),
            0);
  EXPECT_DOUBLE_EQ(currentThreshold, 5);
  EXPECT_DOUBLE_EQ(impedanceThreshold, 10);
  EXPECT_EQ(currentDelay, 100);
  EXPECT_EQ(impedanceDelay, 100);
  EXPECT_EQ(blind, 200);

  double minIntegration = 0, inUse = 0;
  std::int32_t cycles = 0, averaging = 0, lowRange = -1;
  ASSERT_EQ(kv::GetMeasurementSettings(api, id, minIntegration, cycles, averaging, inUse, lowRange), 0);
  EXPECT_DOUBLE_EQ(minIntegration, 100);
  EXPECT_EQ(cycles, 2);
  EXPECT_EQ(averaging, 10);
  EXPECT_EQ(lowRange, 0);

  bool openPlus = true, openMinus = true, shorted = true, reversed = true, ground = true, external = true;
  ASSERT_EQ(kv::GetLineSwitches(api, id, openPlus, openMinus, shorted, reversed), 0);
  ASSERT_EQ(kv::GetGroundSwitch(api, id, ground), 0);
  ASSERT_EQ(kv::GetExternalSwitch(api, id, external), 0);
  EXPECT_FALSE(openPlus || openMinus || shorted || reversed || ground || external);

  // The file's cadence is the one in the sequencer, and the list shows it.
  EXPECT_EQ(w.cmbSettings[4]->Text(), "Single Ringing");
  std::string sequencer;
  l.f.sims[1]->inspect([&](const kvsim::Instrument &i) { sequencer = i.sequencer().text(); });
  EXPECT_NE(sequencer.find("2000"), std::string::npos) << sequencer;
  EXPECT_NE(sequencer.find("4000"), std::string::npos) << sequencer;
}

// A user whose desktop writes numbers with a comma: the boxes show "20,0",
// yet the file keeps the instrument's point form, line for line.
TEST(SettingsFileWindow, TheWorkedExampleSavesBackLineForLineEvenUnderACommaLocale) {
  const std::string golden = readAll(kGoldenPath);
  std::string saved;
  {
    kvtest::ScopedLocale comma;
    ASSERT_TRUE(comma.active());
    LoadedWindow l;
    kv::frmMain &w = l.window();
    ASSERT_TRUE(kv::LoadSettingsFile(kGoldenPath, w, "Kv5220Ctl").ok());
    l.f.tick(5);
    EXPECT_EQ(w.txtSetting[0]->text(), "20,0");
    const std::string path = l.f.dir.filePath("saved.dat").toStdString();
    const kv::SettingsFileOutcome outcome = kv::SaveSettingsFile(path, w, kProgram, kExampleTime);
    ASSERT_TRUE(outcome.ok()) << outcome.Failure;
    saved = readAll(path);
  }
  EXPECT_EQ(blockLines(saved), blockLines(golden));
  // The information lines describe the instrument it was saved from.
  EXPECT_NE(saved.find("\r\n! CONNECTION= True"), std::string::npos);
  EXPECT_NE(saved.find("COM: 1"), std::string::npos);

  // Loaded under C, the comma user's file gives the same set-up.
  LoadedWindow l;
  kv::frmMain &w = l.window();
  const std::string copy = l.f.dir.filePath("copy.dat").toStdString();
  std::ofstream(copy, std::ios::binary) << saved;
  ASSERT_TRUE(kv::LoadSettingsFile(copy, w, "Kv5220Ctl").ok());
  l.f.tick(5);
  const std::string again = l.f.dir.filePath("again.dat").toStdString();
  ASSERT_TRUE(kv::SaveSettingsFile(again, w, kProgram, kExampleTime).ok());
  EXPECT_EQ(blockLines(readAll(again)), blockLines(golden));
}

// A file that sets one box of a group, loaded before the first settings
// refresh: the group's other boxes still show "n/a", so the group is not sent
// (their 0 would set the off-hook threshold, the integration time or the
// trigger to values nobody chose), and a save leaves their keys out.
TEST(SettingsFileWindow, ABoxNeverReadIsNeitherSentNorSaved) {
  kvtest::MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  ASSERT_EQ(w.txtSetting[8]->text(), "n/a");
  f.newCommands(1);
  const std::string path = f.dir.filePath("partial.dat").toStdString();
  std::ofstream(path, std::ios::binary) << "Kv5220Ctl:2:1.0.51:2008-05-14:10-32-07\r\n"
                                           "*LINESTATE\r\nIdelay= 150\r\n*END\r\n"
                                           "*MEASURE\r\nMinIntCycles= 3\r\n*END\r\n"
                                           "*CAPTURE\r\nPosition= 10\r\n*END\r\n";
  const kv::SettingsFileOutcome outcome = kv::LoadSettingsFile(path, w, "Kv5220Ctl");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(w.txtSetting[9]->text(), "150");
  const std::vector<std::string> sent = f.newCommands(1);
  for (const char *group : {"#32(", "#33(1,", "#33(2,", "#33(3,", "#51("}) {
    for (const std::string &c : sent) {
      EXPECT_NE(c.rfind(group, 0), 0u) << c;
    }
  }
  EXPECT_NE(std::find(sent.begin(), sent.end(), "#33(4,0)"), sent.end()) << "the range is known: it is sent";

  const std::string saved = f.dir.filePath("saved.dat").toStdString();
  ASSERT_TRUE(kv::SaveSettingsFile(saved, w, kProgram, kExampleTime).ok());
  const std::string text = readAll(saved);
  for (const char *key : {"Idelay=", "MinIntCycles=", "Position="}) {
    EXPECT_NE(text.find(std::string("\r\n") + key), std::string::npos) << key;
  }
  for (const char *key : {"Ithreshold=", "Zthreshold=", "MinIntTime=", "AveLength=", "TrigLevel=", "Freq="}) {
    EXPECT_EQ(text.find(std::string("\r\n") + key), std::string::npos) << key << " in\n" << text;
  }
}

} // namespace
