// The trend window in the whole program on the simulated instrument
// (pseudo-terminal, real termios, real widgets): the readings the meters show
// reach the chart and the recorded file unchanged, one line per refresh; a
// lost link pauses both and leaves one gap; a file that cannot be written
// stops the recording with a message and keeps what was written; the menu
// entry, the controls and what the chart draws.
#include "support/MainWindowFixture.h"

#include "app/graphs/ui/qtGraphSurface.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/trend/TrendCsv.h"
#include "app/trend/ui/frmTrend.h"
#include "app/utility/FileDialogControl.h"
#include "controls/levelmeter/clsLevelDisp.h"
#include "trend/TrendClock.h"
#include "trend/TrendCsvText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

using kv::TrendQuantity;

using kvtest::splitCsv;

// Reads the whole file in binary mode and drops a trailing carriage return from each line, so
// lines ended with CRLF compare equal to the header text. A file that cannot be opened gives an
// empty vector, because getline fails at once.
std::vector<std::string> fileLines(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// Parses the whole field as a double. An empty field, a bad number or trailing text such as
// "12.5x" (end stops before the 'x') gives nullopt, so comparing an empty CSV field with a shown
// level fails.
std::optional<double> number(const std::string &text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return v;
}

// The descriptor this process has open on `path`, found the way a tool
// would find it, so a test can swap the device under it.
int descriptorOf(const std::string &path) {
  // canonical resolves the path to the same absolute form that the /proc/self/fd links hold, so
  // the two can be compared as paths. It throws if the file does not exist.
  const auto wanted = std::filesystem::canonical(path);
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target == wanted) {
      // Each entry's file name is the descriptor number.
      return std::stoi(entry.path().filename().string());
    }
  }
  // No open descriptor points at the file.
  return -1;
}

// The program on one simulated instrument whose clock, like the trend's,
// moves 200 ms a tick, as the refresh loop does in real time.
struct Bench {
  // Members are built in declaration order. simClock exists before f hands its address to the
  // simulator, and f exists before sim and w are taken from it.
  kvsim::ManualSimClock simClock;
  kvtest::TrendStepClock clock;
  kvtest::MainWindowFixture f;
  kvsim::Simulator &sim;
  kv::frmMain &w;
  kvtest::ScriptedFileDialog dialog;

  static kvsim::SimulatorOptions options(kvsim::ManualSimClock &clock) {
    kvsim::SimulatorOptions o;
    o.clock = &clock;
    return o;
  }
  // The instrument is added before start(), so the main window finds it when it starts. The dialog
  // is hooked in and the trend clock swapped only once the window exists.
  Bench() : sim(f.addInstrument(1, options(simClock))), w(f.start()) {
    f.world->bigLib().File_Dialog_SetCmControl(&dialog);
    w.trendLog().setClock(clock);
    dialog.path = f.dir.filePath("readings.csv").toStdString();
  }
  // dialog is destroyed before f, so the hook is cleared first and the world keeps no pointer to
  // it.
  ~Bench() { f.world->bigLib().File_Dialog_SetCmControl(nullptr); }

  kv::ApiSystem &api() { return f.api(); }
  void ring(bool on) {
    // Both calls must return 0. A failed ASSERT returns from ring() only, not from the test.
    ASSERT_EQ(kv::SetGeneratorSettings(api(), w.DeviceID(), 20.0, -48.0, 90.0, false), 0);
    ASSERT_EQ(kv::SetGeneratorState(api(), w.DeviceID(), on ? 1 : 0), 0);
  }
  // Each tick moves both clocks by 200 ms and then runs one refresh, so tick(3) is 600 ms of trend
  // time and three refreshes.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      simClock.advanceMs(200);
      clock.advanceMs(200);
      f.tick();
    }
  }
  kv::frmTrend &open() {
    w.mnuTrend->trigger();
    kv::frmTrend *t = w.trendWindow();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  double level(int meter) {
    // The level the meter displays, which the tests compare with the recorded sample exactly.
    return w.lmMeasure[static_cast<std::size_t>(meter)]->LevelMeter(1)->LevelDisplay(2)->Level();
  }
  std::string label(int i) { return w.labImpReading[static_cast<std::size_t>(i)]->Text().toStdString(); }
  std::vector<kv::TrendEntry> entries() {
    std::vector<kv::TrendEntry> e;
    // Only the entry kind of each buffered sample, oldest first.
    for (std::size_t i = 0; i < w.trendLog().buffer().size(); ++i) {
      e.push_back(w.trendLog().buffer()[i].entry);
    }
    return e;
  }
};

// What a recorded resistance or impedance looks like on its label.
std::string asLabel(const std::string &value, const std::string &flags) {
  // An empty value means nothing was measured. Otherwise the value gets one decimal, and ">= " is
  // added when the flags mark a lower bound: "12.34" with "lower-bound" gives ">= 12.3  k".
  if (value.empty()) {
    return "n/a";
  }
  const bool bound = flags.find("lower-bound") != std::string::npos;
  return (bound ? ">= " : "") + QString::number(*number(value), 'f', 1).toStdString() + "  k";
}

// What the meters and the two labels showed after one tick.
struct Shown {
  double vdc, vrms, idc, irms;
  std::string r, z;
};

TEST(TrendWindow, TheChartAndTheFileGetTheReadingsTheMetersShow) {
  Bench b;
  ASSERT_NE(b.w.DeviceID(), 0);
  b.ring(true);
  // Two ticks before opening, so the buffer already holds samples taken before the recording
  // starts.
  b.tick(2);
  kv::frmTrend &t = b.open();
  t.butRecord->click();
  ASSERT_TRUE(b.w.trendLog().isRecording()) << b.w.trendLog().recordingError();
  ASSERT_EQ(b.dialog.requests.size(), 1u);
  EXPECT_EQ(b.dialog.requests[0].DialogTitle, "Record Readings");
  EXPECT_NE(b.dialog.requests[0].Filter.find("*.csv"), std::string::npos);
  EXPECT_FALSE(t.butRecord->isEnabled());
  EXPECT_TRUE(t.butStop->isEnabled());

  // Ringing on-hook, then off-hook (a dc path), then the generator off.
  std::vector<Shown> shown;
  // Counted so that the size check below covers only the twelve new samples.
  const std::size_t before = b.w.trendLog().buffer().size();
  // Steps 0-3 ring on-hook, steps 4-7 are off-hook, and steps 8-11 run with the generator off.
  for (int step = 0; step < 12; ++step) {
    if (step == 4) {
      b.sim.setOffHook(true);
    }
    if (step == 8) {
      b.ring(false);
    }
    b.tick();
    shown.push_back({b.level(0), b.level(1), b.level(2), b.level(3), b.label(0), b.label(1)});
    const kv::TrendSample &s = b.w.trendLog().buffer().back();
    // Exact equality: the value must reach the trend unchanged, not merely close.
    EXPECT_EQ(s.at(TrendQuantity::VoltageDc), shown.back().vdc);
    EXPECT_EQ(s.at(TrendQuantity::VoltageRms), shown.back().vrms);
    EXPECT_EQ(s.at(TrendQuantity::CurrentDc), shown.back().idc);
    EXPECT_EQ(s.at(TrendQuantity::CurrentRms), shown.back().irms);
  }
  EXPECT_EQ(b.w.trendLog().buffer().size(), before + 12) << "one sample per tick";
  // The count is data lines, not the header. The file has 13 lines.
  EXPECT_EQ(t.statusText(), QString("Recording to %1: 12 lines").arg(QString::fromStdString(b.dialog.path)));
  EXPECT_EQ(t.labStatus->accessibleName(), t.statusText());
  t.butStop->click();
  EXPECT_FALSE(b.w.trendLog().isRecording());
  EXPECT_EQ(t.statusText(), QString("Recorded 12 lines to %1").arg(QString::fromStdString(b.dialog.path)));
  // Two more refreshes after Stop, to show that nothing more is appended.
  b.tick(2);
  EXPECT_EQ(b.w.trendLog().recordedLines(), 12u) << "nothing is written after Stop";

  const std::vector<std::string> lines = fileLines(b.dialog.path);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], kv::trendCsvHeader());
  bool sawOffHookResistance = false, sawNoImpedance = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Fields used: 1 is the time, 2-3 the voltages, 5-6 the currents, 8/9 the resistance and its
    // flags, 10/11 |Z| and its flags, and 12 the gap reason. Fields 0, 4 and 7 are not checked
    // here.
    const auto f = splitCsv(lines[i + 1]);
    ASSERT_EQ(f.size(), 13u) << lines[i + 1];
    SCOPED_TRACE(lines[i + 1]);
    // Seconds since "Record..." was clicked, which came just after a tick.
    EXPECT_EQ(f[1], QString::number(0.2 * static_cast<double>(i + 1), 'f', 3).toStdString());
    EXPECT_EQ(number(f[2]), shown[i].vdc);
    EXPECT_EQ(number(f[3]), shown[i].vrms);
    EXPECT_EQ(number(f[5]), shown[i].idc);
    EXPECT_EQ(number(f[6]), shown[i].irms);
    EXPECT_EQ(asLabel(f[8], f[9]), shown[i].r);
    EXPECT_EQ(asLabel(f[10], f[11]), shown[i].z);
    EXPECT_EQ(f[12], "");
    // A resistance value with empty flags, as seen off-hook.
    sawOffHookResistance |= !f[8].empty() && f[9].empty();
    sawNoImpedance |= f[10].empty() && f[11].find("invalid") != std::string::npos;
  }
  EXPECT_TRUE(sawOffHookResistance) << "off-hook, the file holds a plain resistance";
  EXPECT_TRUE(sawNoImpedance) << "with the generator off, |Z| is invalid and left empty";

  // The chart draws the same samples: the voltage strip's range holds them.
  t.resize(900, 600);
  // The grab forces a paint, which lays out the strips read next.
  t.grab();
  const auto &strips = t.picTrend->chart().strips();
  ASSERT_EQ(strips.size(), 3u);
  // The chart counts the whole buffer, including the two samples taken before recording.
  EXPECT_EQ(strips[0].points, b.w.trendLog().buffer().size());
  for (const Shown &s : shown) {
    EXPECT_LE(strips[0].range.min, std::min(s.vdc, s.vrms));
    EXPECT_GE(strips[0].range.max, std::max(s.vdc, s.vrms));
  }
}

TEST(TrendWindow, ALostLinkPausesTheTrendAndTheFileAndLeavesOneGap) {
  Bench b;
  b.ring(true);
  kv::frmTrend &t = b.open();
  t.butRecord->click();
  // Three readings, then four ticks without a link, which must add only one gap line.
  b.tick(3);
  b.w.Disconnect();
  b.tick(4);
  EXPECT_EQ(b.w.trendLog().recordedLines(), 4u) << "three readings and one gap line";
  b.w.ConnectToPort("COM: 1");
  // Connecting again does not restore the ringing, so it is set again.
  b.ring(true);
  b.tick(3);
  // Lost without being asked: the refresh that drops the meters to zero is no reading.
  b.sim.vanishPort();
  // Up to ten refreshes, until the window sees that the vanished port is gone.
  for (int i = 0; i < 10 && b.w.refreshState().WasConnected; ++i) {
    b.tick();
  }
  ASSERT_FALSE(b.w.deviceInfo().Connected);
  b.tick(3);
  t.butStop->click();

  using E = kv::TrendEntry;
  // The expected start: three readings, the gap from Disconnect, then three readings after
  // reconnecting.
  std::vector<E> expected(3, E::Reading);
  expected.push_back(E::LinkLost);
  expected.insert(expected.end(), 3, E::Reading);
  const std::vector<E> got = b.entries();
  // Then, however the lost link first showed (a read that failed, or the
  // link reported down), one gap to the end.
  ASSERT_GE(got.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<E>(got.begin(), got.begin() + 7), expected);
  EXPECT_NE(got.back(), E::Reading);
  // Only two entries are not readings, so the first lost link leaves exactly one gap, however many
  // refreshes ran before it was noticed.
  EXPECT_EQ(std::count(got.begin(), got.end(), E::Reading), static_cast<long>(got.size()) - 2);
  for (std::size_t i = 0; i < b.w.trendLog().buffer().size(); ++i) {
    const kv::TrendSample &s = b.w.trendLog().buffer()[i];
    if (!s.isGap()) {
      // A ringing line shows well above 50 V rms, so a sample at zero would be a reading taken
      // from the dropped link.
      EXPECT_GT(s.at(TrendQuantity::VoltageRms), 50.0)
          << "sample " << i << ": a zero of a lost link was taken";
    }
  }

  const std::vector<std::string> lines = fileLines(b.dialog.path);
  // Recording began before the first tick, so each buffered entry has a file line, plus the
  // header.
  ASSERT_EQ(lines.size(), got.size() + 1);
  int gaps = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = splitCsv(lines[i]);
    ASSERT_EQ(f.size(), 13u);
    if (!f[12].empty()) {
      ++gaps;
      EXPECT_TRUE(f[12] == "link lost" || f[12] == "read failed") << f[12];
      // All value fields are empty, so their concatenation is empty.
      EXPECT_EQ(f[2] + f[3] + f[5] + f[6] + f[8] + f[10], "") << "a gap line has no values";
    }
  }
  EXPECT_EQ(gaps, 2);

  // The chart shades the first gap: it lasted four ticks.
  t.resize(900, 600);
  const QImage image = t.picTrend->grab().toImage();
  // Setting KV_TREND_PNG saves the picture for inspection.
  if (const char *png = std::getenv("KV_TREND_PNG")) {
    t.grab().save(QString::fromLocal8Bit(png).replace(".png", "_gap.png"));
  }
  const auto &strip = t.picTrend->chart().strips().at(0);
  // The LinkLost entry, fourth in the buffer.
  const kv::TrendSample &gap = b.w.trendLog().buffer()[3];
  const double now = b.w.trendLog().now();
  // Maps a time onto the 60 s span, with now at the right edge. A point 30 s old, moved 0.4 s into
  // the gap, lands at left + 30.4/60 of the width.
  const double x = strip.plot.left() + (gap.time + 0.4 - now + 60.0) / 60.0 * strip.plot.width();
  int shaded = 0;
  // Nine rows at tenths of the plot height, scaled to image pixels. At least six of them must have
  // the shade colour.
  for (int k = 1; k < 10; ++k) {
    const int y = static_cast<int>(strip.plot.top() + strip.plot.height() * k / 10.0);
    shaded += image.pixelColor(static_cast<int>(x * image.devicePixelRatio()),
                               static_cast<int>(y * image.devicePixelRatio())) == QColor(226, 226, 226);
  }
  EXPECT_GE(shaded, 6) << "x " << x;
}

TEST(TrendWindow, AFileThatCannotBeWrittenStopsTheRecordingWithAMessage) {
  Bench b;
  kv::frmTrend &t = b.open();
  struct Case {
    std::string path;
    const char *reason;
  };
  // One path whose folder is missing and one device that refuses every write.
  const Case refused[] = {
      {b.f.dir.filePath("no such folder/readings.csv").toStdString(), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case &c : refused) {
    b.f.boxes.shown.clear();
    b.dialog.path = c.path;
    t.butRecord->click();
    EXPECT_FALSE(b.w.trendLog().isRecording());
    // /dev/full exists: the overwrite question comes first.
    ASSERT_EQ(b.f.boxes.shown.size(), c.path == "/dev/full" ? 2u : 1u) << c.path;
    const std::string &text = b.f.boxes.shown.back().text;
    EXPECT_NE(text.find("could not start"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_TRUE(t.statusText().startsWith("Recording could not start")) << t.statusText().toStdString();
    EXPECT_TRUE(t.butRecord->isEnabled());
    // A later tick must not repeat the message.
    const std::size_t shown = b.f.boxes.shown.size();
    b.tick();
    EXPECT_EQ(b.f.boxes.shown.size(), shown) << b.f.boxes.shown.back().text;
  }

  // The disk fills in the middle of a recording: the device under the open
  // file becomes one that is always full.
  b.f.boxes.shown.clear();
  b.dialog.path = b.f.dir.filePath("filling.csv").toStdString();
  t.butRecord->click();
  ASSERT_TRUE(b.w.trendLog().isRecording());
  b.tick(3);
  const int fd = descriptorOf(b.dialog.path);
  ASSERT_GE(fd, 0);
  // dup2 puts /dev/full under the recorder's descriptor number, so its next write fails with "No
  // space left on device" while the program still holds the same descriptor.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ASSERT_EQ(::dup2(full, fd), fd);
  ::close(full);
  b.tick();
  EXPECT_FALSE(b.w.trendLog().isRecording());
  ASSERT_EQ(b.f.boxes.shown.size(), 1u);
  const std::string &text = b.f.boxes.shown[0].text;
  EXPECT_NE(text.find("Recording stopped"), std::string::npos) << text;
  EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
  // Three refreshes were written before the failing one.
  EXPECT_NE(text.find("3 lines"), std::string::npos) << text;
  EXPECT_TRUE(t.statusText().startsWith("Recording stopped after 3 lines")) << t.statusText().toStdString();
  EXPECT_TRUE(t.butRecord->isEnabled());
  EXPECT_FALSE(t.butStop->isEnabled());
  b.tick(3);
  // A stopped recording stays stopped through later ticks.
  EXPECT_EQ(b.f.boxes.shown.size(), 1u) << "one message, not one per tick";
  const std::vector<std::string> lines = fileLines(b.dialog.path);
  // The header and the three lines written before the disk filled, all kept.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], kv::trendCsvHeader());
  EXPECT_EQ(splitCsv(lines[3]).size(), 13u);
}

TEST(TrendWindow, TheViewMenuOpensOneWindowWithNamedControls) {
  Bench b;
  ASSERT_NE(b.w.mnuTrend, nullptr);
  // The ampersand marks the menu mnemonic.
  EXPECT_EQ(b.w.mnuTrend->text(), "&Trend...");
  EXPECT_EQ(b.w.mnuTrend->shortcut(), QKeySequence("Ctrl+T"));
  // No other action may claim Ctrl+T.
  for (QAction *a : b.w.findChildren<QAction *>()) {
    if (a != b.w.mnuTrend) {
      EXPECT_NE(a->shortcut(), b.w.mnuTrend->shortcut()) << a->objectName().toStdString();
    }
  }
  const QList<QAction *> view = b.w.menuBar()->findChild<QMenu *>("mnuView")->actions();
  // The first five View entries are the mnuView actions on F5 to F9; for example i=4 gives
  // Key_F5+4, which is F9.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(view[i], b.w.mnuView[static_cast<std::size_t>(i)]);
    EXPECT_EQ(view[i]->shortcut(), QKeySequence(Qt::Key_F5 + i));
  }
  EXPECT_TRUE(view.contains(b.w.mnuTrend));

  kv::frmTrend &t = b.open();
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(t.windowTitle(), "Trend");
  t.close();
  // Triggering again shows the same window object rather than a new one.
  b.w.mnuTrend->trigger();
  EXPECT_EQ(b.w.trendWindow(), &t) << "the one window comes back with its settings";
  EXPECT_TRUE(t.isVisible());

  // Each direct child control needs an object name, an accessible name and a description.
  const QList<QWidget *> controls = t.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  EXPECT_GE(controls.size(), 11);
  for (QWidget *c : controls) {
    EXPECT_FALSE(c->objectName().isEmpty()) << c->metaObject()->className();
    EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
    EXPECT_FALSE(c->accessibleDescription().isEmpty()) << c->objectName().toStdString();
  }
  EXPECT_EQ(t.chkQuantity[5]->accessibleName(), "|Z|");
  EXPECT_EQ(t.chkQuantity[5]->accessibleDescription(), "chkQuantity(5)");
  EXPECT_EQ(t.cmbSpan->count(), 3);
  EXPECT_EQ(t.cmbSpan->itemText(2), "Last 1 h");
}

// Pixels of a quantity's colour inside a strip's plot.
int pixelsOf(const QImage &image, const QRectF &plot, std::size_t quantity) {
  // Counts pixels exactly equal to the quantity's colour within the plot scaled to image pixels;
  // at a ratio of 2, a 100x50 plot scans 200x100 pixels.
  const QColor colour = kv::ToQColor(kv::trendColour(quantity));
  const double ratio = image.devicePixelRatio();
  int count = 0;
  for (int y = static_cast<int>(plot.top() * ratio); y < static_cast<int>(plot.bottom() * ratio); ++y) {
    for (int x = static_cast<int>(plot.left() * ratio); x < static_cast<int>(plot.right() * ratio); ++x) {
      count += image.pixelColor(x, y) == colour;
    }
  }
  return count;
}

TEST(TrendWindow, HiddenQuantitiesAndTheirStripsAreLeftOut) {
  Bench b;
  kv::frmTrend &t = b.open();
  t.resize(900, 600);
  // Ringing in a cadence, with the line going off-hook for a while.
  for (int cycle = 0; cycle < 6; ++cycle) {
    b.ring(cycle % 2 == 0);
    if (cycle == 3) {
      b.sim.setOffHook(true);
    }
    if (cycle == 5) {
      b.sim.setOffHook(false);
    }
    b.tick(10);
  }
  QImage image = t.grab().toImage();
  if (const char *png = std::getenv("KV_TREND_PNG")) {
    image.save(QString::fromLocal8Bit(png));
  }
  auto strips = t.picTrend->chart().strips();
  ASSERT_EQ(strips.size(), 3u);
  // Strip plots are in picTrend coordinates, while the image covers the whole window.
  const QPoint offset = t.picTrend->mapTo(&t, QPoint(0, 0));
  // Quantities 0-3 go two per strip: q/2 gives the voltage strip for 0-1 and the current strip for
  // 2-3.
  for (std::size_t q = 0; q < 4; ++q) {
    EXPECT_GT(pixelsOf(image, strips[q / 2].plot.translated(offset), q), 20) << "quantity " << q;
  }

  t.chkQuantity[1]->setChecked(false); // V rms
  image = t.grab().toImage();
  // With one voltage still shown, all three strips stay.
  strips = t.picTrend->chart().strips();
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(pixelsOf(image, strips[0].plot.translated(offset), 1), 0);
  EXPECT_GT(pixelsOf(image, strips[0].plot.translated(offset), 0), 20);

  t.chkQuantity[0]->setChecked(false); // and V dc: the voltage strip goes
  // Index 2 is "Last 1 h".
  t.cmbSpan->setCurrentIndex(2);
  image = t.grab().toImage();
  strips = t.picTrend->chart().strips();
  ASSERT_EQ(strips.size(), 2u);
  // Strips keep their own index, so with the voltage strip gone, 1 and 2 remain.
  EXPECT_EQ(strips[0].index, 1u);
  EXPECT_EQ(strips[1].index, 2u);
  EXPECT_GT(strips[0].plot.height(), 200.0) << "the strips left share the room";

  for (QCheckBox *box : t.chkQuantity) {
    box->setChecked(false);
  }
  t.grab();
  // With every quantity hidden, no strip is drawn.
  EXPECT_TRUE(t.picTrend->chart().strips().empty());
}

} // namespace
