// The whole program as a user meets it: one simulated instrument on a
// pseudo-terminal (real termios), the real main window offscreen, and only
// the user's mouse clicks and key presses on its controls. What happened is
// read from the screen and from the instrument itself.
#include "e2e/UserBench.h"

#include "app/diagnostics/ui/frmDebug.h"
#include "app/graphs/ui/clsCaptureGraph.h"
#include "app/graphs/ui/qtCapturePicture.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/utility/FileDialogControl.h"

#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

using kvtest::UserBench;

// "Double Ringing" as the instrument's sequencer runs it: on 700 ms, off 600,
// on 700, off 4000, round again.
const std::string kDoubleRinging =
    "#6(5,-1):>26=1:#6(9,700):>26=0:#6(9,600):>26=1:#6(9,700):>26=0:#6(9,4000):#6(6):";

using kvtest::contains;

// Sends the posted DeferredDelete events so widgets that asked for deleteLater are destroyed now,
// then handles what that posted; without it the debug window's QPointer would still point at a
// live widget after close.
void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

TEST(Journey, WithNoSavedPortItConnectsShowsTheInstrumentAndTheMetersMove) {
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  EXPECT_EQ(b.w.deviceInfo().PortName, "COM: 1");
  EXPECT_FALSE(b.pageShown(6));

  b.clickTab(6);
  ASSERT_TRUE(b.pageShown(6));
  EXPECT_TRUE(b.w.labConnectionStatus->Text().startsWith("Connected\n\nCOM: 1"))
      << b.w.labConnectionStatus->Text().toStdString();
  const QStringList lines = b.w.deviceInfoLines();
  ASSERT_EQ(lines.size(), 10) << lines.join("|").toStdString();
  EXPECT_TRUE(lines[0].startsWith("KV-5220")) << lines[0].toStdString();
  for (int i : {2, 3, 4, 8, 9}) {
    EXPECT_FALSE(lines[i].section('\t', 1).trimmed().isEmpty()) << lines[i].toStdString();
  }

  b.clickTab(1);
  ASSERT_TRUE(b.pageShown(1));
  // The paint count of each of the four meters is taken before the 1200 ms run, so a higher count
  // afterwards shows that every meter repainted while the refresh loop ran.
  std::array<std::uint64_t, 4> painted{};
  for (std::size_t k = 0; k < 4; ++k) {
    painted[k] = b.w.lmMeasure[k]->FramesPainted();
  }
  b.runFor(1200);
  // The instrument's -48 V dc offset on an idle line.
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_GT(b.w.lmMeasure[k]->FramesPainted(), painted[k]) << "lmMeasure(" << k << ")";
  }
  EXPECT_EQ(b.errorsText(), "");
  EXPECT_TRUE(b.f.boxes.shown.empty());
  EXPECT_TRUE(b.ticksOverBound().empty());
}

TEST(Journey, TypedSettingsAndDoubleRingingRingOnTheInstrumentUntilStop) {
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  b.runFor(1100); // past the high-voltage supply's first second
  ASSERT_EQ(b.w.cmbSettings[1]->Text(), "RMS");
  // Reading the new commands here discards everything sent so far, so the later call returns only
  // what typing and picking sent.
  b.f.newCommands(1);

  b.type(b.w.txtSetting[0], "25");
  b.type(b.w.txtSetting[1], "80");
  ASSERT_TRUE(b.pick(b.w.cmbSettings[4], "Double Ringing"));
  const std::vector<std::string> sent = b.f.newCommands(1);
  EXPECT_TRUE(contains(sent, ">21=25")) << ::testing::PrintToString(sent);
  EXPECT_TRUE(contains(sent, ">25=80")) << ::testing::PrintToString(sent);
  double hz = 0, dc = 0, peak = 0, rms = 0;
  // Reading the generator back through the API checks the instrument's registers, not just the
  // window's boxes; 0 is taken as success and the peak value is not checked.
  ASSERT_EQ(kv::GetGeneratorSettings(b.f.api(), b.w.DeviceID(), hz, dc, peak, rms), 0);
  EXPECT_NEAR(hz, 25.0, 1e-9);
  EXPECT_NEAR(rms, 80.0, 0.01);
  EXPECT_EQ(b.sequencerText(), kDoubleRinging);

  b.click(b.w.butRG[0]); // Start
  // The instrument's generator follows the cadence on its own clock: on, off,
  // on, off; the window shows it ringing and the meter the ringing voltage.
  std::vector<int> runs;
  QStringList labels;
  double highest = 0;
  b.tickUntil(
      [&] {
        const int state = b.generatorState();
        if (runs.empty() || runs.back() != state) {
          runs.push_back(state);
        }
        if (labels.isEmpty() || labels.back() != b.w.labState[1]->Text()) {
          labels << b.w.labState[1]->Text();
        }
        highest = std::max(highest, b.level(1));
        return runs.size() >= 4;
      },
      4000);
  EXPECT_EQ(runs, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_TRUE(labels.contains("Active")) << labels.join("|").toStdString();
  // The ringer load behind the feed takes a little of the 80 V.
  EXPECT_NEAR(highest, 78.0, 3.0);
  EXPECT_EQ(b.w.lmMeasure[1]->Units(), "V(rms)");

  b.click(b.w.butRG[1]); // Stop
  EXPECT_TRUE(contains(b.f.newCommands(1), "#10(0)"));
  // 800 ms gives the generator time to turn off and the meter time to fall to near 0 V before the
  // checks below.
  b.runFor(800);
  EXPECT_EQ(b.generatorState(), 0);
  EXPECT_TRUE(b.w.labState[1]->Text().startsWith("Off")) << b.w.labState[1]->Text().toStdString();
  EXPECT_NEAR(b.level(1), 0.0, 0.5);
  EXPECT_EQ(b.errorsText(), "");
  EXPECT_TRUE(b.f.boxes.shown.empty());
  EXPECT_TRUE(b.ticksOverBound().empty());
}

// Pixels of the voltage trace's green in the capture picture.
int tracePixels(const QImage &image) {
  // A pixel counts only when green exceeds both red and blue by more than 80: (30, 200, 40)
  // counts, while (120, 180, 100) does not, since 180 - 120 is 60.
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += (c.green() - c.red() > 80 && c.green() - c.blue() > 80) ? 1 : 0;
    }
  }
  return count;
}

TEST(Journey, LiftingTheHandsetStopsTheRingingAndAnOffHookCaptureIsDrawn) {
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  b.runFor(1100);
  // With "Stop Generator" chosen here, lifting the handset later must turn the ringing off, which
  // the checks after setOffHook assert.
  ASSERT_TRUE(b.pick(b.w.cmbSettings[0], "Stop Generator"));

  b.clickTab(5);
  ASSERT_TRUE(b.pageShown(5));
  // The capture picture is reached as a CapturePicture so its rendered image can be inspected for
  // the trace.
  auto *picture = dynamic_cast<kv::CapturePicture *>(b.w.picCapture);
  ASSERT_NE(picture, nullptr);
  // The capture is armed on the Off-Hook trigger before ringing starts, so it waits and fires only
  // when the handset is lifted below.
  ASSERT_TRUE(b.pick(b.w.cmbCaptures[0], "Single"));
  ASSERT_TRUE(b.pick(b.w.cmbCaptures[1], "0.100 s"));
  ASSERT_TRUE(b.pick(b.w.cmbCaptures[3], "Off-Hook"));
  EXPECT_FALSE(b.w.captureGraph().HasCapture());
  b.click(b.w.butCapture[0]);
  ASSERT_TRUE(b.tickUntil([&] { return b.w.labCapStatus[0]->Text() == "Waiting for trigger..."; }))
      << b.w.labCapStatus[0]->Text().toStdString();

  b.clickTab(1);
  b.click(b.w.butRG[0]); // Start, with the list's "Continuous"
  ASSERT_TRUE(b.tickUntil([&] { return b.w.labState[1]->Text() == "Active"; }))
      << b.w.labState[1]->Text().toStdString();
  EXPECT_EQ(b.w.labState[0]->Text(), "On-Hook");

  b.sim().setOffHook(true);
  ASSERT_TRUE(b.tickUntil([&] { return b.w.labState[0]->Text() == "Off-Hook"; }));
  EXPECT_TRUE(b.tickUntil([&] { return b.w.labState[1]->Text().startsWith("Off"); }))
      << b.w.labState[1]->Text().toStdString();
  EXPECT_EQ(b.generatorState(), 0);

  b.clickTab(5);
  // The capture button reads "Start" again only once the capture has finished; 8000 ms allows for
  // the wait after the trigger.
  ASSERT_TRUE(b.tickUntil([&] { return b.w.butCapture[0]->Text() == "Start"; }, 8000))
      << b.w.labCapStatus[0]->Text().toStdString();
  EXPECT_TRUE(b.w.labCapStatus[0]->Text().endsWith("Complete.")) << b.w.labCapStatus[0]->Text().toStdString();
  ASSERT_TRUE(b.w.captureGraph().HasCapture()) << b.w.captureGraph().plot().Reason;
  // Pending paint events are handled first, so the picture's image already holds the drawn capture
  // when its pixels are counted.
  QApplication::processEvents();
  EXPECT_GT(tracePixels(picture->image()), 100);
  EXPECT_TRUE(b.f.boxes.shown.empty());
  EXPECT_EQ(b.errorsText(), "");
  EXPECT_TRUE(b.ticksOverBound().empty());
}

// The settings a set-up holds, as the instrument's registers have them.
struct RegisterSetUp {
  double hz = 0, dc = 0, rms = 0;
  std::int32_t shape = 0, action = 0;
  double startPhase = 0, endPhase = 0;
  std::int32_t turnOff = 0;
  double iThreshold = 0, zThreshold = 0;
  std::int32_t iDelay = 0, zDelay = 0, blind = 0;
  std::string sequencer;
  // The defaulted comparison checks every field, so a single register that differs after loading
  // fails the test, and operator<< lets the failure print both set-ups in full.
  bool operator==(const RegisterSetUp &) const = default;
  friend std::ostream &operator<<(std::ostream &os, const RegisterSetUp &s) {
    return os << s.hz << " Hz, " << s.dc << " V dc, " << s.rms << " V rms, shape " << s.shape << ", action "
              << s.action << ", phases " << s.startPhase << "/" << s.endPhase << "/" << s.turnOff << ", hook "
              << s.iThreshold << "/" << s.zThreshold << "/" << s.iDelay << "/" << s.zDelay << "/" << s.blind
              << ", sequencer " << s.sequencer;
  }
};

// Each register group is read through the API with EXPECT, so a failed read is reported but leaves
// that field at 0 and the comparison continues. The RMS level is rounded to three decimals so
// small conversion differences do not break equality: 80.00049 and 79.9996 both become 80.0.
RegisterSetUp instrumentSetUp(UserBench &b) {
  kv::ApiSystem &api = b.f.api();
  const std::int32_t id = b.w.DeviceID();
  RegisterSetUp s;
  double peak = 0;
  EXPECT_EQ(kv::GetGeneratorSettings(api, id, s.hz, s.dc, peak, s.rms), 0);
  EXPECT_EQ(kv::GetWaveshape(api, id, s.shape), 0);
  EXPECT_EQ(kv::GetOffHookAction(api, id, s.action), 0);
  EXPECT_EQ(kv::GetPhaseSettings(api, id, s.startPhase, s.endPhase, s.turnOff), 0);
  EXPECT_EQ(kv::GetHookDetectSettings(api, id, s.iThreshold, s.zThreshold, s.iDelay, s.zDelay, s.blind), 0);
  s.rms = std::round(s.rms * 1000) / 1000;
  s.sequencer = b.sequencerText();
  return s;
}

TEST(Journey, ASavedSetUpComesBackOnTheInstrumentAfterRestoringDefaults) {
  kvtest::ScriptedFileDialog dialog; // outlives the window that uses it
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  // The scripted dialog answers the program's file dialogs with dialog.path and records in asked
  // which kind was opened.
  b.f.world->bigLib().File_Dialog_SetCmControl(&dialog);
  b.runFor(400);

  b.type(b.w.txtSetting[0], "25");
  b.type(b.w.txtSetting[1], "80");
  b.type(b.w.txtSetting[4], "90"); // starting phase
  ASSERT_TRUE(b.pick(b.w.cmbSettings[0], "Mute Generator"));
  ASSERT_TRUE(b.pick(b.w.cmbSettings[4], "Double Ringing"));
  b.tick(5);
  const RegisterSetUp saved = instrumentSetUp(b);
  ASSERT_NEAR(saved.hz, 25.0, 1e-9);
  ASSERT_NEAR(saved.rms, 80.0, 0.01);
  ASSERT_NEAR(saved.startPhase, 90.0, 1e-9);
  ASSERT_EQ(saved.sequencer, kDoubleRinging);

  dialog.path = b.f.dir.filePath("Bench A.dat").toStdString();
  QTest::keyClick(&b.w, Qt::Key_S, Qt::ControlModifier); // File > Save Settings File...
  ASSERT_EQ(dialog.asked, std::vector<std::string>{"save"});
  ASSERT_TRUE(QFile::exists(QString::fromStdString(dialog.path)));

  QTest::keyClick(&b.w, Qt::Key_N, Qt::ControlModifier); // File > Restore Default Settings
  b.tick(5);
  const RegisterSetUp defaults = instrumentSetUp(b);
  // The defaults must differ from the saved values, otherwise the equality after opening the file
  // would not prove that anything was loaded.
  EXPECT_NE(defaults.hz, saved.hz);
  EXPECT_NE(defaults.action, saved.action);
  EXPECT_NE(defaults.startPhase, saved.startPhase);

  QTest::keyClick(&b.w, Qt::Key_O, Qt::ControlModifier); // File > Open Settings File...
  ASSERT_EQ(dialog.asked, (std::vector<std::string>{"save", "open"}));
  b.tick(5);
  EXPECT_EQ(instrumentSetUp(b), saved);
  // "25.0" is how the refresh writes back the value read from the instrument, not the "25" that
  // was typed.
  EXPECT_EQ(b.w.txtSetting[0]->text(), "25.0");
  EXPECT_EQ(b.w.cmbSettings[0]->Text(), "Mute Generator");
  EXPECT_EQ(b.w.cmbSettings[4]->Text(), "Double Ringing");
  EXPECT_TRUE(b.f.boxes.shown.empty());
  EXPECT_EQ(b.errorsText(), "");
}

TEST(Journey, PlimskOpensTheDebugWindowThatReadsTheItemsAndFollowsTheLog) {
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  b.clickTab(1);
  QTest::keyClicks(b.w.tabMain, "plimsk");
  QTest::keyClick(b.w.tabMain, Qt::Key_Return);
  // QPointer becomes null once the debug window is deleted, which the check after flushDeletes
  // relies on.
  QPointer<QWidget> debug = b.w.debugWindow();
  ASSERT_NE(debug, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));

  auto *readItems = debug->findChild<QPushButton *>("cmdReadItems");
  auto *items = debug->findChild<QListWidget *>("lstItems");
  auto *views = debug->findChild<QListWidget *>("lstViews");
  auto *log = debug->findChild<kv::kvListBox *>("lstLog");
  ASSERT_TRUE(readItems && items && views && log);
  // Clicking a view's row centre selects it; view 1 is the one whose item list Read Items fills,
  // and view 2 must be "Communication" for the log checks.
  QTest::mouseClick(views->viewport(), Qt::LeftButton, {}, views->visualItemRect(views->item(1)).center());
  QTest::mouseClick(readItems, Qt::LeftButton);
  ASSERT_GE(items->count(), 20);
  EXPECT_TRUE(items->item(0)->text().startsWith("0001")) << items->item(0)->text().toStdString();

  QTest::mouseClick(views->viewport(), Qt::LeftButton, {}, views->visualItemRect(views->item(2)).center());
  ASSERT_EQ(views->currentItem()->text(), "Communication");
  // The log box is indexed from 1 to ItemCount, so the scan starts at 1.
  const auto logHas = [log](const QString &what) {
    for (int i = 1; i <= log->ItemCount(); ++i) {
      if (log->Item(i)->Text().contains(what)) {
        return true;
      }
    }
    return false;
  };
  // The log follows the refresh loop's frames as they go and come.
  log->Clear();
  EXPECT_TRUE(b.tickUntil([&] { return logHas("FrameTX") && logHas("FrameRX"); }, 3000));

  debug->close();
  flushDeletes();
  EXPECT_EQ(debug, nullptr);
  EXPECT_EQ(b.w.debugWindow(), nullptr);
  b.tick(2);
  EXPECT_TRUE(b.w.deviceInfo().Connected);
  EXPECT_EQ(b.errorsText(), "");
  EXPECT_TRUE(b.ticksOverBound().empty());
}

TEST(Journey, AVanishedInstrumentBringsTheConnectionPageAndReconnectsOnceBack) {
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  b.tick(2);
  ASSERT_FALSE(b.pageShown(6));

  b.sim().vanishPort();
  // The check waits until the simulator's transcript records the vanished port, so the next tick
  // is sure to meet the hung-up port.
  ASSERT_TRUE(b.waitForTranscript(1, "port vanished"));
  // The next tick's look at the link finds the hung-up port: that same tick
  // gives the panels their reading-only refresh and shows the Connection page.
  b.tick();
  EXPECT_TRUE(b.pageShown(6));
  EXPECT_FALSE(b.w.deviceInfo().Connected);
  EXPECT_TRUE(b.w.labConnectionStatus->Text().startsWith("Not connected"));
  EXPECT_EQ(b.w.butConnection->Text(), "Connect");
  // One error, naming the cause; the refresh's other reads were not tried.
  b.tick(2);
  const QString errors = b.errorsText();
  EXPECT_EQ(b.w.ErrorCount(), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains("the serial port failed or was disconnected")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("port is not open")) << errors.toStdString();
  EXPECT_TRUE(b.w.isVisible());

  // Plugged in again on the same port: the user connects, nothing restarts.
  b.replug();
  b.click(b.w.butConnection);
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  EXPECT_EQ(b.w.butConnection->Text(), "Disconnect");
  b.tick(5);
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  // The error count after reconnecting is the baseline; five more ticks must add no error.
  const int errorCount = b.w.ErrorCount();
  b.tick(5);
  EXPECT_EQ(b.w.ErrorCount(), errorCount);
  EXPECT_TRUE(b.ticksOverBound().empty());
}

} // namespace
