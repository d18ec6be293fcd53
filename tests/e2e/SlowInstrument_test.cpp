// The window against an instrument that answers late, as one behind a USB
// serial adapter does: the window never waits for the wire, and the wire
// still sees one tick at a time with the user's commands between ticks.
#include "e2e/UserBench.h"

#include "app/settings/SettingsFile.h"

#include <QStatusBar>
#include <QTemporaryDir>

#include <fstream>

namespace {

using kvtest::UserBench;

kvsim::SimulatorOptions answeringLate(int ms) {
  kvsim::SimulatorOptions options;
  options.faults.delayMs = ms;
  return options;
}

bool eventually(const std::function<bool()> &done, int limitMs = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<std::string> after(const std::vector<std::string> &all, std::size_t from) {
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

TEST(SlowInstrument, ATypedFrequencyShowsAtOnceAndGoesOutAfterTheTickInFlight) {
  UserBench b(answeringLate(150));
  // A whole cycle first, so the lists are filled and chosen.
  b.tick(5);
  const std::size_t start = b.f.commands(1).size();

  b.w.timSystem_Timer();
  ASSERT_TRUE(b.w.TickInFlight());
  b.type(b.w.txtSetting[0], "25");
  // The window took the keys while the tick was still on the wire.
  EXPECT_TRUE(b.w.TickInFlight());
  EXPECT_EQ(b.w.txtSetting[0]->text(), "25");

  b.f.settle();
  EXPECT_EQ(b.w.txtSetting[0]->text(), "25");
  const std::vector<std::string> sent = after(b.f.commands(1), start);
  const auto commit = std::find(sent.begin(), sent.end(), ">21=25");
  ASSERT_NE(commit, sent.end());
  // Frequency, dc offset and ac level, with nothing of a tick after them.
  ASSERT_EQ(sent.end() - commit, 3);
  EXPECT_EQ(commit[1].rfind(">22=", 0), 0U);
  const std::vector<std::string> tickInFlight(sent.begin(), commit);
  ASSERT_FALSE(tickInFlight.empty());

  // Five ticks later the cycle is in the same slot: that tick sends exactly
  // what the tick in flight sent, so nothing of the commit went inside it.
  b.tick(4);
  b.f.newCommands(1);
  b.tick();
  EXPECT_EQ(b.f.newCommands(1), tickInFlight);
  EXPECT_EQ(b.w.txtSetting[0]->text(), "25.0") << "the refresh after the commit shows the instrument's view";
}

TEST(SlowInstrument, ALoadWhoseCadenceFailsShowsItsBoxWithNoTickUnderItAndLoadsTheRest) {
  UserBench b(answeringLate(16));
  b.tick(5);
  QTemporaryDir dir;
  const std::string path = dir.filePath("Broken.dat").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << "Kv5220Ctl:2:1.0.51:2008-05-14:10-32-07\r\n"
           "*CADENCE\r\nSIZE=6\r\nC2=2:Broken:ON abc OFF\r\n*END\r\n"
           "*GENERATOR\r\nFreq= 30\r\nCadence=Broken\r\n*END\r\n"
           "*LINESTATE\r\nIthreshold= 7\r\nIdelay= 120\r\n*END\r\n"
           "*MEASURE\r\nAveLength= 12\r\n*END\r\n";
  }
  b.f.newCommands(1);

  std::size_t sentBeforeBox = 0, sentAfterBox = 0;
  bool updatingUnderBox = false;
  b.f.boxes.whileShown = [&] {
    sentBeforeBox = b.f.commandsSoFar(1).size();
    // The timer keeps firing while a modal box is up.
    for (int i = 0; i < 5; ++i) {
      b.w.timSystem_Timer();
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    updatingUnderBox = b.w.Updating();
    sentAfterBox = b.f.commandsSoFar(1).size();
  };
  const kv::SettingsFileOutcome outcome = kv::LoadSettingsFile(path, b.w, "Kv5220Ctl");
  b.f.boxes.whileShown = nullptr;
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  ASSERT_EQ(b.f.boxes.shown.size(), 1U);
  EXPECT_EQ(b.f.boxes.shown[0].title, "Error in Cadence Script");
  EXPECT_EQ(sentAfterBox, sentBeforeBox) << "no tick ran under the box";
  EXPECT_TRUE(updatingUnderBox);
  EXPECT_FALSE(b.w.Updating());
  EXPECT_FALSE(b.w.TickInFlight());

  // The blocks after the box were loaded, as the program's own filling.
  const std::vector<std::string> loaded = b.f.newCommands(1);
  const auto sentWithPrefix = [&](const std::string &prefix) {
    return std::any_of(loaded.begin(), loaded.end(),
                       [&](const std::string &c) { return c.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(sentWithPrefix(">21=30")) << "generator block";
  EXPECT_TRUE(sentWithPrefix(">31=")) << "line state block";
  EXPECT_TRUE(sentWithPrefix("#33(3,12)")) << "measurement block";
  for (int box : {8, 9, 7}) {
    EXPECT_TRUE(b.w.txtSetting[static_cast<std::size_t>(box)]->Tag().isEmpty()) << "txtSetting(" << box << ")";
  }

  // The refresh follows the instrument as usual.
  b.tick(5);
  EXPECT_EQ(b.w.txtSetting[8]->text(), "7.0");
  EXPECT_EQ(b.w.txtSetting[9]->text(), "120");
  EXPECT_EQ(b.w.txtSetting[7]->text(), "12");
}

TEST(SlowInstrument, TheStatusLineSaysTheProgramIsWaitingUntilTheInstrumentHasAnswered) {
  UserBench b(answeringLate(150));
  b.f.settle();
  QStatusBar *line = b.w.statusBar();
  EXPECT_TRUE(line->currentMessage().isEmpty());
  b.w.timSystem_Timer();
  ASSERT_TRUE(eventually([&] { return !line->currentMessage().isEmpty(); }));
  EXPECT_EQ(line->currentMessage(), "Waiting for the instrument to answer...");
  EXPECT_TRUE(b.w.TickInFlight());
  b.f.settle();
  ASSERT_TRUE(eventually([&] { return line->currentMessage().isEmpty(); }));
}

TEST(SlowInstrument, ClosingTheWindowDuringALateAnswerEndsTheWaitAndStillShutsTheInstrumentDown) {
  UserBench b(answeringLate(150));
  b.f.settle();
  const std::size_t start = b.f.commands(1).size();
  b.w.timSystem_Timer();
  ASSERT_TRUE(eventually([&] { return b.f.world->session().transactionWaitMs() > 20; }));
  const std::size_t sentBeforeClose = b.f.commandsSoFar(1).size();

  b.w.close();
  ASSERT_TRUE(b.waitForTranscript(1, "#3(2)"));
  const std::vector<std::string> sent = after(b.f.commandsSoFar(1), std::max(start, sentBeforeClose));
  // The rest of the tick was dropped: its wait ended, nothing more of it went out.
  EXPECT_EQ(sent, (std::vector<std::string>{"#3(2)"}));
}

} // namespace
