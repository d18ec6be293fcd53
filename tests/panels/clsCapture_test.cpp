// The capture controls on the simulated instrument: Single and Normal
// captures through their state texts, the fixed capture settings, the span
// and trigger lists, and the "*CAPTURE" block.
#include "support/MainWindowFixture.h"

#include "app/panels/clsCapture.h"
#include "app/registers/CaptureDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/SettingsBlock.h"
#include "controls/controls2/kvListBox.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvtest::MainWindowFixture;
using Commands = std::vector<std::string>;

// Adds instrument 1, starts the window, shows it, switches to page 5 and ticks five times so the
// startup exchange is over. The final newCommands(1) drains that traffic, so a test's next
// newCommands(1) holds only the commands its own steps caused.
kv::frmMain &startOnCapturePage(MainWindowFixture &f) {
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  w.ShowPage(5);
  f.tick(5);
  f.newCommands(1);
  return w;
}

// Ticks while the instrument's own time runs on, until `done` holds (or a
// generous time has passed); returns the state texts shown, each once in
// the order they first appeared.
QStringList tickUntil(MainWindowFixture &f, kv::frmMain &w, const std::function<bool()> &done) {
  QStringList seen;
  // The limit is wall-clock time because the simulated instrument's states advance in real time.
  // If `done` never holds, the texts seen so far are still returned, so callers check the last
  // entry rather than rely on the loop having succeeded.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    f.tick(1);
    const QString text = w.labCapStatus[0]->Text();
    // Empty texts are skipped and only a change from the previous entry is recorded. For example,
    // "Acquire...", "Acquire...", "Complete." gives two entries.
    if (!text.isEmpty() && (seen.isEmpty() || seen.back() != text)) {
      seen << text;
    }
    // `done` is tested after recording, so the text that satisfied it is the list's last entry.
    if (done()) {
      break;
    }
    // The short sleep lets the instrument's own clock move on between ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

// The number after "Capture #", 0 when the text has none.
int captureNumber(const QString &text) {
  // "Capture #" is nine characters. For "Capture #12, Complete.", mid(9) is "12, Complete.", the
  // first comma-section is "12", and the result is 12. "Complete." has no prefix and gives 0.
  return text.startsWith("Capture #") ? text.mid(9).section(',', 0, 0).toInt() : 0;
}

// Capture-register writes among the commands.
Commands captureWrites(const Commands &commands) {
  Commands writes;
  for (const std::string &c : commands) {
    // rfind at position 0 is a starts-with test. Only writes to registers #50 and #51 are kept, so
    // other commands in the same batch do not disturb the comparisons.
    if (c.rfind("#50(", 0) == 0 || c.rfind("#51(", 0) == 0) {
      writes.push_back(c);
    }
  }
  return writes;
}

// List items are numbered from 1 to ItemCount, not from 0.
QStringList entries(kv::kvComboBox *list) {
  QStringList texts;
  for (int i = 1; i <= list->ListBoxCtrl()->ItemCount(); ++i) {
    texts << list->ListBoxCtrl()->Item(i)->Text();
  }
  return texts;
}

// No instrument is added here. The boxes read "n/a", and every list is filled and sits on its
// first entry.
TEST(CaptureControls, StartStoppedWithTheirListsFilled) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  EXPECT_EQ(w.butCapture[0]->Text(), "Start");
  EXPECT_EQ(w.butCapture[0]->Tag(), "");
  EXPECT_EQ(w.txtSetting[15]->text(), "n/a");
  EXPECT_EQ(w.txtSetting[16]->text(), "n/a");
  EXPECT_EQ(w.labCapStatus[0]->Text(), "n/a");
  EXPECT_EQ(entries(w.cmbCaptures[0]), QStringList({"Single", "Normal"}));
  EXPECT_EQ(entries(w.cmbCaptures[1]),
            QStringList({"1.000 s", "0.500 s", "0.200 s", "0.100 s", "0.050 s", "0.020 s", "0.010 s"}));
  EXPECT_EQ(entries(w.cmbCaptures[2]), QStringList({"Rising", "Falling"}));
  EXPECT_EQ(entries(w.cmbCaptures[3]), QStringList({"Forced", "Voltage", "Current", "Off-Hook", "On-Hook",
                                                    "In 'A' Rising", "In 'A' Falling", "In 'B' Rising",
                                                    "In 'B' Falling"}));
  // The source entries carry single-bit codes as tags. TriggerSourcePosition later maps these
  // codes back to positions, for example 16 to 4 and 2048 to 9.
  QStringList tags;
  for (int i = 1; i <= 9; ++i) {
    tags << w.cmbCaptures[3]->ListBoxCtrl()->Item(i)->Tag();
  }
  EXPECT_EQ(tags, QStringList({"1", "2", "4", "16", "32", "256", "512", "1024", "2048"}));
  for (kv::kvComboBox *list : w.cmbCaptures) {
    EXPECT_EQ(list->ListIndex(), 1) << list->objectName().toStdString();
  }
}

// The settings 8, 3 and 0 are written straight through the API, bypassing the window. Reconnecting
// makes the window read them and correct them to rate 4, one buffer and download mode 5, matching
// the CaptureSettingsToFix table further down.
TEST(CaptureSettings, AnInstrumentAtSampleRate8IsBackAt4WithinASecondOfConnecting) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  kv::ApiSystem &api = f.api();
  ASSERT_EQ(kv::SetCaptureSampleRate(api, w.DeviceID(), 8), 0);
  ASSERT_EQ(kv::SetCaptureBufferCount(api, w.DeviceID(), 3), 0);
  ASSERT_EQ(kv::SetCaptureDownloadMode(api, w.DeviceID(), 0), 0);
  // Reconnect, as when the instrument is plugged in with these settings.
  w.Disconnect();
  w.ConnectToPort("COM: 1");
  ASSERT_TRUE(w.UpdateConnectionStatus(true));
  f.newCommands(1);
  f.tick(5); // one second
  std::int32_t rate = 0, buffers = 0, download = 0;
  double length = 0, unused = 0;
  ASSERT_EQ(kv::GetCaptureSettings(api, w.DeviceID(), rate, buffers, length, unused, download), 0);
  EXPECT_EQ(rate, 4);
  EXPECT_EQ(buffers, 1);
  EXPECT_EQ(download, 5);
  // The three corrections go out in the order rate (index 1), buffer count (index 2), download
  // mode (index 4).
  EXPECT_EQ(captureWrites(f.newCommands(1)), (Commands{"#50(1,4)", "#50(2,1)", "#50(4,5)"}));

  // A download mode that is not 0 is the instrument's own business.
  ASSERT_EQ(kv::SetCaptureDownloadMode(api, w.DeviceID(), 2), 0);
  // Drains the API's own write first, so the check below sees only what the window sends. Mode 2
  // is left alone, as CaptureSettingsToFix does for any mode that is not 0.
  f.newCommands(1);
  f.tick(5);
  EXPECT_TRUE(captureWrites(f.newCommands(1)).empty());
}

TEST(CaptureRun, ASingleCaptureRunsThroughItsStatesAndTheButtonReturnsToStart) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  // A short span, a quarter of it before the trigger, triggered by input A.
  w.cmbCaptures[1]->setListIndex(4);
  w.cmbCaptures[3]->setListIndex(6);
  // The position is typed with updating on, so the text change sends nothing. In the expected
  // list, the list changes send the span write and a trigger group that still has position 0. The
  // explicit call then resends the group with 0.025.
  w.setUpdating(true);
  w.txtSetting[15]->setText("0.025");
  w.setUpdating(false);
  w.capture().UpdateParameters_Trigger(w.DeviceID());
  EXPECT_EQ(captureWrites(f.newCommands(1)),
            (Commands{"#50(3,0.100000)", "#51(3,0)", "#51(2,256)", "#51(4,0)", "#51(5,0)", "#51(3,0.025000)",
                      "#51(2,256)", "#51(4,0)", "#51(5,0)"}));

  // With "Single" (entry 1) selected, Start writes run mode 1. The button becomes "Stop", tagged
  // "S", and the status line is cleared.
  QTest::mouseClick(w.butCapture[0], Qt::LeftButton);
  EXPECT_EQ(f.newCommands(1), Commands{"#51(1,1)"});
  EXPECT_EQ(w.butCapture[0]->Text(), "Stop");
  EXPECT_EQ(w.butCapture[0]->Tag(), "S");
  EXPECT_EQ(w.labCapStatus[0]->Text(), "");

  QStringList seen = tickUntil(f, w, [&] { return w.labCapStatus[0]->Text() == "Waiting for trigger..."; });
  EXPECT_EQ(seen.back(), "Waiting for trigger...");
  // "Pre-Trigger..." appears only if a status read lands during the pre-trigger part of the span,
  // so either one or two texts are accepted.
  EXPECT_TRUE(seen.size() == 1 || seen.front() == "Pre-Trigger...") << seen.join("|").toStdString();
  EXPECT_EQ(w.butCapture[0]->Text(), "Stop");

  // Raising digital input 0 gives the rising edge on input A that the chosen source waits for.
  f.sims[1]->setDigitalInput(0, true);
  seen = tickUntil(f, w, [&] { return w.butCapture[0]->Text() == "Start"; });
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.back(), "Complete.") << seen.join("|").toStdString();
  for (const QString &text : seen) {
    // The trigger is taken at the instrument's next sample: a status read
    // may come first.
    EXPECT_TRUE(text == "Waiting for trigger..." || text == "Acquire..." || text == "Complete.")
        << text.toStdString();
  }
  EXPECT_EQ(w.butCapture[0]->Tag(), "");
  EXPECT_TRUE(f.boxes.shown.empty()); // the capture block went to the graph, not to a message box

  // The second capture carries its number.
  QTest::mouseClick(w.butCapture[0], Qt::LeftButton);
  f.sims[1]->setDigitalInput(0, false);
  tickUntil(f, w, [&] { return w.labCapStatus[0]->Text() == "Waiting for trigger..."; });
  f.sims[1]->setDigitalInput(0, true);
  tickUntil(f, w, [&] { return w.butCapture[0]->Text() == "Start"; });
  EXPECT_EQ(w.labCapStatus[0]->Text(), "Capture #2, Complete.");
}

// List entry 2 is "Normal", so Start writes run mode 2. With the default forced trigger and the
// shortest span, captures repeat quickly.
TEST(CaptureRun, ANormalCaptureRunsUntilStopped) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  w.cmbCaptures[0]->setListIndex(2);
  w.cmbCaptures[1]->setListIndex(7); // 0.010 s, forced trigger
  f.newCommands(1);
  QTest::mouseClick(w.butCapture[0], Qt::LeftButton);
  EXPECT_EQ(f.newCommands(1), Commands{"#51(1,2)"});
  EXPECT_EQ(w.capture().RunMode(), 2);

  // Reaching capture number 3 shows that the instrument restarted on its own at least twice.
  const QStringList seen = tickUntil(f, w, [&] { return captureNumber(w.labCapStatus[0]->Text()) >= 3; });
  ASSERT_GE(captureNumber(w.labCapStatus[0]->Text()), 3) << seen.join("|").toStdString();
  for (const QString &text : seen) {
    // section(", ", 1) drops the "Capture #n, " prefix and leaves the state text alone.
    const QString state = text.contains(", ") ? text.section(", ", 1) : text;
    EXPECT_TRUE(state == "Pre-Trigger..." || state == "Waiting for trigger..." || state == "Acquire..." ||
                state == "Transfer data...")
        << text.toStdString();
  }
  EXPECT_EQ(w.butCapture[0]->Text(), "Stop");
  EXPECT_EQ(w.cmbCaptures[0]->ListIndex(), 2);

  f.newCommands(1);
  QTest::mouseClick(w.butCapture[0], Qt::LeftButton);
  // Stop writes run mode 0. The label keeps its capture-number prefix, hence the endsWith check
  // one tick later.
  EXPECT_EQ(f.newCommands(1), Commands{"#51(1,0)"});
  EXPECT_EQ(w.butCapture[0]->Text(), "Start");
  f.tick(1);
  EXPECT_TRUE(w.labCapStatus[0]->Text().endsWith(", Stopped.")) << w.labCapStatus[0]->Text().toStdString();
  EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(CaptureRun, TheInstrumentStoppingShowsTheButtonStoppedAtTheNextTurn) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  // The chosen source does not fire here, so the capture would wait indefinitely unless stopped.
  w.cmbCaptures[3]->setListIndex(4); // off-hook: never fires here
  QTest::mouseClick(w.butCapture[0], Qt::LeftButton);
  ASSERT_EQ(w.butCapture[0]->Tag(), "S");
  // The instrument stops on its own, after the start went out.
  f.settle();
  // Run mode 0 is set through the API rather than the button. Only the window's next status reads
  // can reveal the stop.
  ASSERT_EQ(kv::SetCaptureRunMode(f.api(), w.DeviceID(), 0), 0);
  f.tick(5);
  EXPECT_EQ(w.butCapture[0]->Text(), "Start");
  EXPECT_EQ(w.labCapStatus[0]->Text(), "Stopped.");
}

// 0.1003 is 0.3 % from 0.100, so entry 4 is chosen. 0.3 is within 1 % of no entry, so the list
// keeps showing the previous span.
TEST(CaptureSpan, TheSpanWithin1PercentOfTheInstrumentsLengthIsSelected) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  kv::ApiSystem &api = f.api();
  ASSERT_EQ(kv::SetCaptureLength(api, w.DeviceID(), 0.1003), 0);
  f.tick(5);
  EXPECT_EQ(w.cmbCaptures[1]->Text(), "0.100 s");
  ASSERT_EQ(kv::SetCaptureLength(api, w.DeviceID(), 0.3), 0);
  f.newCommands(1);
  f.tick(5);
  EXPECT_EQ(w.cmbCaptures[1]->Text(), "0.100 s");
  // Following the instrument sends nothing back: it keeps its own length.
  EXPECT_TRUE(captureWrites(f.newCommands(1)).empty());
}

// Source code 16 is at position 4 ("Off-Hook"). Position and level are shown with three decimals,
// and polarity false shows as "Falling".
TEST(CaptureTrigger, TheListsAndBoxesFollowTheInstrument) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  kv::ApiSystem &api = f.api();
  ASSERT_EQ(kv::SetCaptureTriggerSource(api, w.DeviceID(), 16), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPosition(api, w.DeviceID(), -0.25), 0);
  ASSERT_EQ(kv::SetCaptureTriggerLevel(api, w.DeviceID(), 12.5), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPolarity(api, w.DeviceID(), false), 0);
  f.tick(5);
  EXPECT_EQ(w.cmbCaptures[3]->Text(), "Off-Hook");
  EXPECT_EQ(w.txtSetting[15]->text(), "-0.250");
  EXPECT_EQ(w.txtSetting[16]->text(), "12.500");
  EXPECT_EQ(w.cmbCaptures[2]->Text(), "Falling");

  // A code of two bits matches no entry; a box being typed in keeps its text.
  ASSERT_EQ(kv::SetCaptureTriggerSource(api, w.DeviceID(), 6), 0);
  ASSERT_EQ(kv::SetCaptureTriggerLevel(api, w.DeviceID(), 3), 0);
  // Typing tags the box "F", which marks it as being edited, so the instrument's level of 3 is not
  // written over the typed text.
  w.txtSetting[16]->setText("7");
  ASSERT_EQ(w.txtSetting[16]->Tag(), "F");
  f.tick(5);
  EXPECT_EQ(w.cmbCaptures[3]->Text(), "Off-Hook");
  EXPECT_EQ(w.txtSetting[16]->text(), "7");
  // Nor is the focused polarity list changed.
  w.cmbCaptures[2]->setTag("F");
  ASSERT_EQ(kv::SetCaptureTriggerPolarity(api, w.DeviceID(), true), 0);
  f.tick(5);
  EXPECT_EQ(w.cmbCaptures[2]->Text(), "Falling");
}

// The group always goes out as position (3), source (2), level (4), polarity (5). Whole numbers,
// including 0, are written without decimals and others with six: 25 becomes "25" and 0.125 becomes
// "0.125000".
TEST(CaptureTrigger, TriggerParametersGoOutInOrder) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  struct Case {
    const char *position;
    int source;
    const char *level;
    int polarity;
    Commands sent;
  };
  const Case cases[] = {
      {"-0.5", 8, "25", 2, {"#51(3,-0.500000)", "#51(2,1024)", "#51(4,25)", "#51(5,1)"}},
      {"abc", 1, "0.125", 1, {"#51(3,0)", "#51(2,1)", "#51(4,0.125000)", "#51(5,0)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.position);
    w.setUpdating(true);
    w.txtSetting[15]->setText(c.position);
    w.txtSetting[16]->setText(c.level);
    w.cmbCaptures[3]->setListIndex(c.source);
    w.cmbCaptures[2]->setListIndex(c.polarity);
    w.setUpdating(false);
    f.newCommands(1);
    w.capture().UpdateParameters_Trigger(w.DeviceID());
    EXPECT_EQ(f.newCommands(1), c.sent);
  }
}

TEST(CaptureSettingsBlock, SavesItsKeysAndLoadsThemWithTheSends) {
  MainWindowFixture f;
  kv::frmMain &w = startOnCapturePage(f);
  w.setUpdating(true);
  w.cmbCaptures[0]->setListIndex(2);
  w.cmbCaptures[1]->setListIndex(3);
  w.cmbCaptures[3]->setListIndex(5);
  w.txtSetting[15]->setText("-0.25");
  w.txtSetting[16]->setText("50");
  w.setUpdating(false);
  kv::SettingsBlockOut out;
  w.capture().File_Save(out);
  // Integer values are saved with a space on each side, and numbers drop a leading zero ("-.25").
  // Edge is 1 because the polarity list was not changed.
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"ModeIndex= 2 ", "SpanIndex= 3 ", "Position=-.25",
                                                   "TrigSource= 5 ", "TrigLevel= 50", "TrigEdge= 1 "}));
  f.newCommands(1);

  kv::SettingsBlockIn in;
  // Keys are matched regardless of case ("modeindex"). SpanIndex 8 exceeds the seven entries, so
  // the span list stays on entry 3.
  for (const char *line : {"modeindex= 1 ", "SpanIndex= 8 ", "Position= .125", "TrigSource= 9 ", "TrigLevel=-3",
                           "TrigEdge= 2 "}) {
    in.addLine(line);
  }
  w.setUpdating(true);
  w.capture().File_Load(w.DeviceID(), in);
  w.setUpdating(false);
  EXPECT_EQ(w.cmbCaptures[0]->Text(), "Single");
  EXPECT_EQ(w.cmbCaptures[1]->Text(), "0.200 s"); // 8 is beyond the list
  EXPECT_EQ(w.txtSetting[15]->text(), "0.125");
  EXPECT_EQ(w.cmbCaptures[3]->Text(), "In 'B' Falling");
  EXPECT_EQ(w.txtSetting[16]->text(), "-3.000");
  EXPECT_EQ(w.cmbCaptures[2]->Text(), "Falling");
  // Loading sends the span write followed by a full trigger group, in the same order as an
  // explicit update.
  EXPECT_EQ(f.newCommands(1),
            (Commands{"#50(3,0.200000)", "#51(3,0.125000)", "#51(2,2048)", "#51(4,-3)", "#51(5,1)"}));
}

// States 0 to 4 have fixed texts, and state 4 reads "Transfer data..." only in run mode 2. Numbers
// from 2 on add the "Capture #n, " prefix. Unknown states fall back to "Capture state:" with the
// number.
TEST(CaptureTexts, StateLineByStateRunModeAndCaptureNumber) {
  struct Case {
    int number;
    int state;
    int runMode;
    const char *text;
  };
  for (const Case &c : {Case{0, 0, 0, "Stopped."}, Case{1, 1, 1, "Pre-Trigger..."},
                        Case{1, 2, 2, "Waiting for trigger..."}, Case{1, 3, 1, "Acquire..."},
                        Case{1, 4, 2, "Transfer data..."}, Case{1, 4, 1, "Complete."}, Case{1, 4, 0, "Complete."},
                        Case{2, 4, 1, "Capture #2, Complete."}, Case{3, 3, 2, "Capture #3, Acquire..."},
                        Case{1, 9, 1, "Capture state:  9"}, Case{12, -1, 1, "Capture #12, Capture state:  -1"}}) {
    EXPECT_EQ(kv::CaptureStateText(c.number, c.state, c.runMode), c.text);
  }
}

TEST(CaptureTexts, SpanMatchingAndTriggerSourcesByCode) {
  struct Span {
    double length;
    int position; // 0: none
  };
  // Only lengths within 1 % of an entry match: 0.0102 is 2 % off 0.010, 0.01009 is 0.9 % off, and
  // 0.49 is 2 % off 0.5. Zero and negative lengths match nothing.
  for (const Span &s : {Span{1.0, 1}, Span{0.1003, 4}, Span{0.0999, 4}, Span{0.3, 0}, Span{0.0102, 0},
                        Span{0.01009, 7}, Span{0.49, 0}, Span{0, 0}, Span{-0.1, 0}}) {
    EXPECT_EQ(kv::CaptureSpanPosition(s.length).value_or(0), s.position) << s.length;
  }
  EXPECT_DOUBLE_EQ(kv::CaptureSpanSeconds("0.200 s"), 0.2);
  for (const auto &[code, position] : std::vector<std::pair<int, int>>{{1, 1}, {16, 4}, {2048, 9}, {6, 0}, {0, 0}}) {
    EXPECT_EQ(kv::TriggerSourcePosition(code).value_or(0), position) << code;
  }
}

TEST(CaptureTexts, FixedSettingsAndTheStoppedButton) {
  struct Fix {
    int rate, buffers, download;
    int sendRate, sendBuffers, sendDownload; // 0: nothing sent
  };
  // A rate other than 4 is corrected to 4 and a buffer count other than 1 to 1. Only download mode
  // 0 is changed, to 5. any() is true when at least one correction is due.
  for (const Fix &c : {Fix{4, 1, 5, 0, 0, 0}, Fix{8, 1, 5, 4, 0, 0}, Fix{4, 2, 1, 0, 1, 0}, Fix{4, 1, 0, 0, 0, 5},
                       Fix{1, 8, 0, 4, 1, 5}}) {
    const kv::CaptureSettingsFix fix = kv::CaptureSettingsToFix(c.rate, c.buffers, c.download);
    EXPECT_EQ(fix.sampleRateK.value_or(0), c.sendRate);
    EXPECT_EQ(fix.bufferCount.value_or(0), c.sendBuffers);
    EXPECT_EQ(fix.downloadMode.value_or(0), c.sendDownload);
    EXPECT_EQ(fix.any(), c.sendRate + c.sendBuffers + c.sendDownload > 0);
  }
  // The button shows stopped for state 0 whatever the run mode, and for state 4 only when the run
  // mode is known to be 0 or 1. State 4 in mode 2 or an unknown mode, and state 3, keep it
  // running.
  EXPECT_TRUE(kv::CaptureShowsStopped(0, std::nullopt));
  EXPECT_TRUE(kv::CaptureShowsStopped(4, 1));
  EXPECT_TRUE(kv::CaptureShowsStopped(4, 0));
  EXPECT_FALSE(kv::CaptureShowsStopped(4, 2));
  EXPECT_FALSE(kv::CaptureShowsStopped(4, std::nullopt));
  EXPECT_FALSE(kv::CaptureShowsStopped(3, 1));
}

} // namespace
