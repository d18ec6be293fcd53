// The measurement and line-state panels in the whole program on the simulated
// instrument (pseudo-terminal, real termios, real widgets): the meters follow
// what the instrument measures, out-of-range readings pin in red, the low
// current range changes scales, units and the off-hook settings, the series
// circuit comes out right in both ranges, off-hook actions act on the
// generator, and boxes being edited keep their text.
#include "support/MainWindowFixture.h"

#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/SettingsBlock.h"
#include "sim/LineModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using kvtest::MainWindowFixture;

// Real time for the simulated instrument to measure a new state: readings
// are integrated over 100 ms, the blind time after switching the generator is
// 100 ms, and a ring trip is confirmed over two cycles at 20 Hz.
void waitForInstrument(int ms = 450) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using kvtest::contains;

// What a user's click on a check box does: the box toggles, then Click.
void click(kv::kvCheckBox *box) {
  box->setChecked(!box->Checked());
  emit box->Click();
}

// The program connected to one simulated instrument on "COM: 1".
struct Bench {
  MainWindowFixture f;
  kvsim::Simulator &sim;
  kv::frmMain &w;

  explicit Bench(kvsim::SimulatorOptions options = {}) : sim(f.addInstrument(1, std::move(options))), w(f.start()) {}

  kv::ApiSystem &api() { return f.api(); }
  std::int32_t id() { return w.DeviceID(); }
  void ring(double rms, double hz = 20.0) {
    ASSERT_EQ(kv::SetGeneratorSettings(api(), id(), hz, -48.0, rms, false), 0);
    ASSERT_EQ(kv::SetGeneratorState(api(), id(), 1), 0);
  }
  // The level shown by display `k` (2 the reading) of meter lmMeasure(meter).
  double level(int meter, int k = 2) {
    return w.lmMeasure[static_cast<std::size_t>(meter)]->LevelMeter(1)->LevelDisplay(k)->Level();
  }
  std::shared_ptr<kv::clsMinMaxDisp> text(int meter, int k) {
    return w.lmMeasure[static_cast<std::size_t>(meter)]->MinMax(k);
  }
  QString reading(int label) { return w.labImpReading[static_cast<std::size_t>(label)]->Text(); }
  // The measurements refresh as the window runs it, with the generator's part
  // (its frequency and a sine wave) taken from the instrument.
  void refreshWithGenerator() {
    double hz = 0, dc = 0, peak = 0, rms = 0;
    ASSERT_EQ(kv::GetGeneratorSettings(api(), id(), hz, dc, peak, rms), 0);
    w.measurements().Refresh(id(), false, w.Prop_IsExpandMeasResolution(), hz, true);
  }
};

// The last Measurements event: vdc, vac, voltage units, idc, iac, current units.
QList<QVariant> lastMeasurements(const QSignalSpy &spy) { return spy.isEmpty() ? QList<QVariant>() : spy.last(); }

TEST(MeasurementPanel, TheMetersFollowRingingAt90VoltsRms) {
  Bench b;
  ASSERT_NE(b.id(), 0);
  QSignalSpy spy(&b.w.measurements(), &kv::clsMeasurements::Measurements);
  b.ring(90.0);
  waitForInstrument();
  b.f.tick();

  // What the line model puts on the terminals: the ringer load behind the
  // 200 ohm feed takes a little of the 90 V.
  kvsim::LineInput in;
  in.dcVolts = -48.0;
  in.acPeakVolts = 90.0 * std::sqrt(2.0);
  in.frequencyHz = 20.0;
  in.feedOhms = 200.0;
  const kvsim::LineState line = kvsim::solveLine(in);

  EXPECT_NEAR(b.level(1), 90.0, 4.5);
  EXPECT_NEAR(b.level(1), line.vAcRms, 0.01);
  EXPECT_NEAR(b.level(0), -48.0, 0.01);
  EXPECT_NEAR(b.level(3), line.iAcRms, 0.01);
  EXPECT_NEAR(b.text(1, 2)->Level(), b.level(1), 1e-12) << "the present-reading text shows the bar's value";
  EXPECT_EQ(b.w.lmMeasure[1]->Units(), "V(rms)");
  EXPECT_EQ(b.w.lmMeasure[3]->Units(), "mA(rms)");
  const auto bar = b.w.lmMeasure[1]->LevelMeter(1)->LevelDisplay(2);
  EXPECT_EQ(bar->Colour_Level2(), kv::kvRGB(0, 255, 0));

  // Each reading repaints each meter once, whatever changed on it.
  b.w.show();
  QApplication::processEvents();
  std::array<std::uint64_t, 4> frames{};
  for (std::size_t k = 0; k < 4; ++k) {
    frames[k] = b.w.lmMeasure[k]->FramesPainted();
  }
  b.f.tick();
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b.w.lmMeasure[k]->FramesPainted() - frames[k], 1u) << "lmMeasure(" << k << ")";
  }

  const QList<QVariant> m = lastMeasurements(spy);
  ASSERT_EQ(m.size(), 6);
  EXPECT_DOUBLE_EQ(m[0].toDouble(), b.level(0));
  EXPECT_DOUBLE_EQ(m[1].toDouble(), b.level(1));
  EXPECT_EQ(m[2].toString(), "V");
  EXPECT_DOUBLE_EQ(m[3].toDouble(), b.level(2));
  EXPECT_DOUBLE_EQ(m[4].toDouble(), b.level(3));
  EXPECT_EQ(m[5].toString(), "mA");

  // The ac minimum and maximum are the panel's own: after a reset both start
  // from the next reading; turning the generator off then lowers the minimum.
  b.w.measurements().ResetMinMax(b.id(), 0);
  b.f.tick();
  EXPECT_DOUBLE_EQ(b.text(1, 1)->Level(), b.level(1));
  EXPECT_DOUBLE_EQ(b.text(1, 3)->Level(), b.level(1));
  ASSERT_EQ(kv::SetGeneratorState(b.api(), b.id(), 0), 0);
  waitForInstrument();
  b.f.tick();
  EXPECT_NEAR(b.level(1), 0.0, 0.01);
  EXPECT_NEAR(b.text(1, 1)->Level(), 0.0, 0.01);
  EXPECT_NEAR(b.text(1, 3)->Level(), line.vAcRms, 0.01);
}

TEST(MeasurementPanel, ALoadOnTheSimulatorShowsItsResistance) {
  // The instrument's clock stands still between steps, so the panel and the
  // test read the same readings.
  kvsim::ManualSimClock clock;
  kvsim::SimulatorOptions options;
  options.clock = &clock;
  Bench b(options);
  clock.advanceMs(1000); // on-hook: no dc path, readings at the ceiling
  kvsim::LoadConfig load;
  load.offHookOhms = 1500.0;
  b.sim.setLoad(load);
  b.sim.setOffHook(true);
  clock.advanceMs(300);
  b.f.tick();
  EXPECT_EQ(b.reading(0), "1.5  k");
  // 48 V through 1700 ohms.
  EXPECT_NEAR(b.level(2), -48.0 / 1700.0 * 1000.0, 0.01);

  // Averaged: the instrument's average over its last readings, which still
  // holds some of the on-hook ones.
  double dc = 0, averaged = 0;
  std::int32_t flags = 0;
  ASSERT_EQ(kv::ReadResistance(b.api(), b.id(), dc, averaged, flags), 0);
  ASSERT_GT(averaged, 100.0);
  click(b.w.chkMeters[5]);
  b.f.tick();
  EXPECT_EQ(b.reading(0), QString::number(averaged, 'f', 1) + "  k");

  // Increased display resolution (the debug window's box).
  b.w.setProp_IsExpandMeasResolution(true);
  b.f.tick();
  EXPECT_EQ(b.reading(0), QString::number(averaged, 'f', 3) + "  k");
  EXPECT_EQ(b.text(0, 2)->LevelFormat(), "0.000");
  b.w.setProp_IsExpandMeasResolution(false);
  click(b.w.chkMeters[5]);
  b.f.tick();
  EXPECT_EQ(b.text(0, 2)->LevelFormat(), "0.0");
  EXPECT_EQ(b.reading(0), "1.5  k");
}

TEST(MeasurementPanel, ASineWaveShowsTheLoadsInductanceOrCapacitanceInBothRanges) {
  struct Load {
    const char *what;
    kvsim::LoadConfig config;
    const char *letter;
    double expected; // in the unit the text shows
  };
  kvsim::LoadConfig ringer; // 6930 ohms and 8 uF
  kvsim::LoadConfig coil;
  coil.ringerMicroFarads = std::numeric_limits<double>::infinity();
  coil.ringerMilliHenries = 20000.0;
  const Load loads[] = {{"8 uF ringer", ringer, "C", 8.0}, {"20 H coil", coil, "L", 20000.0}};
  const QRegularExpression second("^R = ([0-9.]+)(  [kM])\r\n([LC]) = ([0-9.]+) (mH|uF)$");

  for (const Load &load : loads) {
    for (const bool low : {false, true}) {
      SCOPED_TRACE(testing::Message() << load.what << (low ? ", low range" : ", normal range"));
      Bench b;
      b.sim.setLoad(load.config);
      if (low) {
        click(b.w.chkMeters[4]);
      }
      b.ring(90.0);
      waitForInstrument();
      b.refreshWithGenerator();
      const QString text = b.reading(3);
      const QRegularExpressionMatch m = second.match(text);
      ASSERT_TRUE(m.hasMatch()) << text.toStdString();
      EXPECT_EQ(m.captured(2), low ? "  M" : "  k");
      EXPECT_EQ(m.captured(3), load.letter);
      EXPECT_EQ(m.captured(5), std::string(load.letter) == "L" ? "mH" : "uF");
      EXPECT_NEAR(m.captured(4).toDouble(), load.expected, load.expected * 0.03);
      EXPECT_TRUE(b.reading(2).endsWith(" deg.")) << b.reading(2).toStdString();
      EXPECT_TRUE(b.reading(1).endsWith(low ? "  M" : "  k")) << b.reading(1).toStdString();

      // Any other wave shape: phase and series circuit are not available.
      b.w.measurements().Refresh(b.id(), false, false, 20.0, false);
      EXPECT_EQ(b.reading(2), "n/a");
      EXPECT_EQ(b.reading(3), "n/a");
      // Before the generator's frequency is known: the "R = " line alone.
      b.w.measurements().Refresh(b.id(), false, false, 0.0, true);
      EXPECT_TRUE(b.reading(3).startsWith("R = ")) << b.reading(3).toStdString();
      EXPECT_TRUE(b.reading(3).endsWith("\r\n")) << b.reading(3).toStdString();
    }
  }
}

TEST(MeasurementPanel, AnOutOfRangeVoltagePinsAtTheEndOfTheScaleInRed) {
  Bench b;
  QSignalSpy spy(&b.w.measurements(), &kv::clsMeasurements::Measurements);
  const auto bar = b.w.lmMeasure[0]->LevelMeter(1)->LevelDisplay(2);
  struct Row {
    double offset; // calibration offset on the -48 V dc
    double shown;
    bool red;
  };
  for (const Row &r : {Row{398.0, 300.0, true}, Row{-302.0, -300.0, true}, Row{0.0, -48.0, false}}) {
    SCOPED_TRACE(r.shown);
    b.sim.setDeviceItem(51, r.offset);
    waitForInstrument(250);
    b.f.tick();
    EXPECT_DOUBLE_EQ(b.level(0), r.shown);
    EXPECT_DOUBLE_EQ(b.text(0, 2)->Level(), r.shown);
    EXPECT_DOUBLE_EQ(lastMeasurements(spy).value(0).toDouble(), r.shown);
    EXPECT_EQ(bar->Colour_Level1(), r.red ? kv::kvRGB(255, 200, 200) : kv::kvRGB(200, 255, 200));
    EXPECT_EQ(bar->Colour_Level2(), r.red ? kv::kvRGB(255, 0, 0) : kv::kvRGB(0, 255, 0));
    EXPECT_EQ(b.text(0, 2)->Colour_Background(), r.red ? kv::kvRGB(255, 200, 200) : kv::kvRGB(200, 255, 200));
    EXPECT_EQ(b.text(0, 2)->Colour_Border(), r.red ? kv::kvRGB(128, 0, 0) : kv::kvRGB(0, 128, 0));
  }
  // The meter's frame shows the red bar at the top of the scale.
  b.w.show();
  b.sim.setDeviceItem(51, 398.0);
  waitForInstrument(250);
  b.f.tick();
  const QImage frame = b.w.lmMeasure[0]->Frame();
  const auto column = b.w.lmMeasure[0]->LevelMeter(1);
  const int x = (column->Left() + column->Right()) / 2;
  const int y = b.w.lmMeasure[0]->ValueToY(290.0);
  ASSERT_FALSE(frame.isNull());
  EXPECT_GT(qRed(frame.pixel(x, y)), 200);
  EXPECT_LT(qGreen(frame.pixel(x, y)), 220);
}

// The instrument's own current limit (item 73) set below the meter's 60 mA:
// a dc current of 55 mA is flagged out of range while the scale still holds
// it. The bar, the texts, the terminal page's label and the Measurements event
// all keep the reading's sign.
TEST(MeasurementPanel, AFlaggedCurrentInsideTheScaleKeepsItsSign) {
  Bench b;
  QSignalSpy spy(&b.w.measurements(), &kv::clsMeasurements::Measurements);
  const auto bar = b.w.lmMeasure[2]->LevelMeter(1)->LevelDisplay(2);
  b.sim.setDeviceItem(73, 50.0);
  struct Row {
    double offset; // calibration offset of the dc current, mA
    double shown;
    const char *label;
  };
  for (const Row &r : {Row{55.0, 60.0, "60.0 dc"}, Row{-55.0, -60.0, "-60.0 dc"}}) {
    SCOPED_TRACE(r.offset);
    b.sim.setDeviceItem(53, r.offset);
    waitForInstrument(250);
    b.f.tick();
    EXPECT_DOUBLE_EQ(b.level(2), r.shown);
    EXPECT_DOUBLE_EQ(b.text(2, 2)->Level(), r.shown);
    EXPECT_EQ(bar->Colour_Level2(), kv::kvRGB(255, 0, 0));
    EXPECT_DOUBLE_EQ(lastMeasurements(spy).value(3).toDouble(), r.shown);
    EXPECT_TRUE(b.w.labState[6]->Text().startsWith(QString::fromLatin1(r.label)))
        << b.w.labState[6]->Text().toStdString();
  }
}

TEST(MeasurementPanel, TheLowCurrentRange) {
  Bench b;
  QSignalSpy ranges(&b.w.measurements(), &kv::clsMeasurements::CurrentRangeChange);
  QSignalSpy spy(&b.w.measurements(), &kv::clsMeasurements::Measurements);
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[8]->text(), "10.0");
  EXPECT_EQ(b.w.labUnits[2]->Text(), "k Ohms") << "the window's caption until the first range event";

  // Ringing raises the panel's own ac current maximum; then the generator is
  // turned off and a 100 kilohm off-hook load draws a few hundred microamperes.
  b.ring(90.0);
  waitForInstrument();
  b.f.tick();
  const double ringingCurrent = b.level(3);
  EXPECT_GT(ringingCurrent, 5.0);
  ASSERT_EQ(kv::SetGeneratorState(b.api(), b.id(), 0), 0);
  kvsim::LoadConfig load;
  load.offHookOhms = 100000.0;
  b.sim.setLoad(load);
  b.sim.setOffHook(true);
  waitForInstrument();
  b.f.tick();
  EXPECT_DOUBLE_EQ(b.text(3, 3)->Level(), ringingCurrent);
  b.f.newCommands(1);

  click(b.w.chkMeters[4]);
  const std::vector<std::string> sent = b.f.newCommands(1);
  EXPECT_TRUE(contains(sent, "#33(4,1)"));
  EXPECT_TRUE(contains(sent, "#37(3)"));
  struct Scale {
    int meter;
    double min, max, division;
    const char *units;
  };
  for (const Scale &s : {Scale{2, -1000, 1000, 200, "uA(dc)"}, Scale{3, 0, 600, 100, "uA(rms)"}}) {
    kv::kvLevelMeter *m = b.w.lmMeasure[static_cast<std::size_t>(s.meter)];
    EXPECT_EQ(m->ScaleMin(), s.min);
    EXPECT_EQ(m->ScaleMax(), s.max);
    EXPECT_EQ(m->MajorDivision(), s.division);
    EXPECT_EQ(m->Units(), s.units);
  }

  // The next reading restarts the local current minimum and maximum, and the
  // resistance is shown in megohms.
  waitForInstrument();
  b.f.tick();
  EXPECT_NEAR(b.level(2), -48.0 / 100200.0 * 1e6, 0.5);
  EXPECT_DOUBLE_EQ(b.text(3, 1)->Level(), b.level(3));
  EXPECT_DOUBLE_EQ(b.text(3, 3)->Level(), b.level(3));
  EXPECT_TRUE(b.reading(0).endsWith("  M")) << b.reading(0).toStdString();
  EXPECT_EQ(b.reading(0), "0.1  M");

  // The settings turn sees the instrument in the low range: the event, the
  // units of the Measurements event and the off-hook settings follow.
  b.f.tick(5);
  ASSERT_EQ(ranges.size(), 1);
  EXPECT_TRUE(ranges.last().value(0).toBool());
  EXPECT_EQ(lastMeasurements(spy).value(5).toString(), "uA");
  EXPECT_TRUE(b.w.chkMeters[4]->Checked());
  EXPECT_EQ(b.w.txtSetting[8]->text(), "0.75");
  EXPECT_FALSE(b.w.txtSetting[8]->isEnabled());
  EXPECT_EQ(b.w.labUnits[2]->Text(), "M ohms");
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[8]->text(), "0.75") << "the settings refresh leaves the greyed box alone";

  // Committing the delay box also sends the 0.75 threshold.
  b.f.newCommands(1);
  b.w.txtSetting[9]->setText("150");
  QTest::keyClick(b.w.txtSetting[9], Qt::Key_Return);
  const std::vector<std::string> hook = b.f.newCommands(1);
  EXPECT_TRUE(contains(hook, "#32(1,0.750000)")) << testing::PrintToString(hook);
  EXPECT_TRUE(contains(hook, "#32(3,150)")) << testing::PrintToString(hook);

  // Back to the normal range: the user's threshold of that range comes back
  // to the box and to the instrument, with the other four in their order.
  click(b.w.chkMeters[4]);
  EXPECT_EQ(b.w.lmMeasure[2]->Units(), "mA(dc)");
  EXPECT_EQ(b.w.lmMeasure[3]->ScaleMax(), 60.0);
  b.f.tick(5);
  EXPECT_EQ(ranges.size(), 2);
  EXPECT_TRUE(b.w.txtSetting[8]->isEnabled());
  EXPECT_EQ(b.w.labUnits[2]->Text(), "k ohms");
  EXPECT_EQ(b.w.txtSetting[8]->text(), "10.0");
  const std::vector<std::string> back = b.f.newCommands(1);
  const auto at = [&back](const std::string &command) {
    return std::find(back.begin(), back.end(), command) - back.begin();
  };
  ASSERT_LT(at("#32(1,10)"), static_cast<std::ptrdiff_t>(back.size())) << testing::PrintToString(back);
  EXPECT_LT(at("#33(4,0)"), at("#32(1,10)")) << "the range first";
  EXPECT_LT(at("#32(1,10)"), at("#32(3,150)")) << testing::PrintToString(back);
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[8]->text(), "10.0") << "the instrument holds the user's threshold again";
  EXPECT_EQ(lastMeasurements(spy).value(5).toString(), "mA");
}

TEST(MeasurementPanel, ResetAndMinMaxButtons) {
  Bench b;
  b.f.newCommands(1);
  QTest::mouseClick(b.w.butMeters[0], Qt::LeftButton);
  emit b.w.butMeters[1]->Click();
  const std::vector<std::string> sent = b.f.newCommands(1);
  EXPECT_TRUE(contains(sent, "#37(3)")) << testing::PrintToString(sent);

  const auto peak = b.w.lmMeasure[2]->LevelMeter(1)->LevelDisplay(1);
  EXPECT_FALSE(peak->Visible());
  EXPECT_FALSE(b.text(2, 1)->Visible());
  click(b.w.chkMeters[2]);
  for (int meter : {2, 3}) {
    for (int k : {1, 3}) {
      EXPECT_TRUE(b.w.lmMeasure[static_cast<std::size_t>(meter)]->LevelMeter(1)->LevelDisplay(k)->Visible());
      EXPECT_TRUE(b.text(meter, k)->Visible());
    }
  }
  EXPECT_FALSE(b.text(0, 1)->Visible()) << "voltage keeps its own choice";
  EXPECT_TRUE(b.text(2, 2)->Visible());
}

TEST(MeasurementPanel, TheConnectionReappliesTheMeterOptions) {
  Bench b;
  click(b.w.chkMeters[0]);
  b.w.chkMeters[4]->setChecked(true); // chosen while no instrument listens
  b.w.Disconnect();
  b.f.tick();
  b.f.newCommands(1);
  b.w.ConnectToPort("COM: 1");
  ASSERT_NE(b.w.DeviceID(), 0);
  const std::vector<std::string> sent = b.f.newCommands(1);
  const auto at = [&sent](const std::string &c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  ASSERT_TRUE(contains(sent, "#37(2)"));
  ASSERT_TRUE(contains(sent, "#37(3)"));
  ASSERT_TRUE(contains(sent, "#33(4,1)"));
  EXPECT_LT(at("#37(2)"), at("#37(3)"));
  EXPECT_LT(at("#37(3)"), at("#33(4,1)"));
  EXPECT_EQ(b.w.lmMeasure[2]->Units(), "uA(dc)");
  EXPECT_TRUE(b.text(0, 1)->Visible());
}

TEST(LineStatePanel, OffHookShowsTheStateAndTheActionActsOnTheGenerator) {
  struct Row {
    int position;
    const char *entry;
    const char *command;
    int generatorState; // 3 muted, 0 stopped, 1 ringing
  };
  for (const Row &r : {Row{2, "Mute Generator", ">31=1", 3}, Row{3, "Stop Generator", ">31=3", 0}}) {
    SCOPED_TRACE(r.entry);
    Bench b;
    b.f.tick(5);
    EXPECT_EQ(b.w.labState[0]->Text(), "On-Hook");
    EXPECT_EQ(b.w.labState[0]->Colour_Foreground(), kv::kvRGB(192, 255, 192));
    EXPECT_EQ(b.w.imgLineState->Picture(), b.w.imglstLineState.Picture(1));
    EXPECT_EQ(b.w.cmbSettings[0]->ListIndex(), 1);

    b.f.newCommands(1);
    b.w.cmbSettings[0]->setListIndex(r.position);
    EXPECT_EQ(b.w.cmbSettings[0]->Text(), r.entry);
    EXPECT_TRUE(contains(b.f.newCommands(1), r.command));

    b.ring(90.0);
    waitForInstrument();
    b.sim.setOffHook(true);
    waitForInstrument();
    b.f.tick();
    EXPECT_EQ(b.w.labState[0]->Text(), "Off-Hook");
    EXPECT_EQ(b.w.labState[0]->Colour_Foreground(), kv::kvRGB(255, 255, 128));
    EXPECT_EQ(b.w.imgLineState->Picture(), b.w.imglstLineState.Picture(2));
    int state = -1;
    b.sim.inspect([&state](const kvsim::Instrument &i) { state = i.generatorState(); });
    EXPECT_EQ(state, r.generatorState);
  }
}

TEST(LineStatePanel, ActionCodesReadBack) {
  Bench b;
  kv::clsLineState &panel = b.w.lineState();
  for (const int code : {2, 1, 3, 0}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(kv::SetOffHookAction(b.api(), b.id(), code), 0);
    b.f.tick(5);
    EXPECT_EQ(b.w.cmbSettings[0]->ListIndex(), code == 0 ? 1 : code == 1 ? 2 : 3);
  }
  // A list being edited keeps the user's choice.
  b.w.cmbSettings[0]->setTag("F");
  ASSERT_EQ(kv::SetOffHookAction(b.api(), b.id(), 1), 0);
  b.f.tick(5);
  EXPECT_EQ(b.w.cmbSettings[0]->ListIndex(), 1);
  b.w.cmbSettings[0]->setTag(QString());

  b.f.newCommands(1);
  panel.SetAction(b.id(), 2);
  panel.SetAction(b.id(), 0);
  panel.SetAction(b.id(), -2); // no entry selected: nothing to send
  EXPECT_EQ(b.f.newCommands(1), (std::vector<std::string>{">31=3", ">31=0"}));
}

TEST(Panels, ABoxBeingTypedInKeepsItsTextThroughTheSettingsRefresh) {
  Bench b;
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[5]->text(), "100.0");
  EXPECT_EQ(b.w.txtSetting[6]->text(), "2");
  EXPECT_EQ(b.w.txtSetting[7]->text(), "8");
  EXPECT_EQ(b.w.labState[2]->Text(), "100.0");
  EXPECT_EQ(b.w.txtSetting[10]->text(), "5.0");
  EXPECT_EQ(b.w.txtSetting[12]->text(), "100");

  b.w.txtSetting[5]->setText("250"); // typed: the window marks the box "F"
  b.w.txtSetting[10]->setText("7.5");
  ASSERT_EQ(b.w.txtSetting[5]->Tag(), "F");
  ASSERT_EQ(kv::SetMeasurementSettings(b.api(), b.id(), 100.0, 4, 8), 0);
  ASSERT_EQ(kv::SetHookDetectSettings(b.api(), b.id(), 10.0, 5.0, 50, 3, 100), 0);
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[5]->text(), "250");
  EXPECT_EQ(b.w.txtSetting[10]->text(), "7.5");
  EXPECT_EQ(b.w.txtSetting[6]->text(), "4") << "boxes not being edited follow the instrument";
  EXPECT_EQ(b.w.txtSetting[11]->text(), "3");

  b.f.newCommands(1);
  QTest::keyClick(b.w.txtSetting[5], Qt::Key_Return);
  QTest::keyClick(b.w.txtSetting[10], Qt::Key_Return);
  const std::vector<std::string> sent = b.f.newCommands(1);
  EXPECT_EQ(sent, (std::vector<std::string>{"#33(1,250)", "#33(2,4)", "#33(3,8)", "#32(1,10)", "#32(2,7.500000)",
                                            "#32(3,50)", "#32(4,3)", "#32(5,100)"}));
  b.f.tick(5);
  EXPECT_EQ(b.w.txtSetting[5]->text(), "250.0");
  EXPECT_EQ(b.w.txtSetting[10]->text(), "7.5");
}

TEST(Panels, SettingsBlocksSaveAndLoad) {
  Bench b;
  b.f.tick(5);
  kv::SettingsBlockOut measure;
  b.w.measurements().File_Save(measure);
  EXPECT_EQ(measure.lines(),
            (std::vector<std::string>{"MinIntTime= 100", "MinIntCycles= 2", "AveLength= 8", "IsLowRange=0"}));
  kv::SettingsBlockOut line;
  b.w.lineState().File_Save(line);
  EXPECT_EQ(line.lines(), (std::vector<std::string>{"OHaction= 1 ", "Ithreshold= 10", "Idelay= 50",
                                                    "Zthreshold= 5", "Zdelay= 2", "BlindTime= 100"}));

  kv::SettingsBlockIn in;
  for (const char *l : {"MinIntTime= 250", "minintcycles=3", "AveLength= 16", "IsLowRange=-1"}) {
    in.addLine(l);
  }
  b.f.newCommands(1);
  b.w.measurements().File_Load(b.id(), in);
  EXPECT_EQ(b.w.txtSetting[5]->text(), "250.0");
  EXPECT_EQ(b.w.txtSetting[6]->text(), "3.0");
  EXPECT_TRUE(b.w.chkMeters[4]->Checked());
  EXPECT_EQ(b.f.newCommands(1),
            (std::vector<std::string>{"#33(1,250)", "#33(2,3)", "#33(3,16)", "#33(4,1)"}));
  EXPECT_EQ(b.w.lmMeasure[3]->Units(), "uA(rms)");

  kv::SettingsBlockIn hook;
  for (const char *l : {"OHaction= 3 ", "Ithreshold= 5", "Idelay= 100", "Zthreshold= 10", "Zdelay= 4",
                        "BlindTime= 200"}) {
    hook.addLine(l);
  }
  b.w.lineState().File_Load(b.id(), hook);
  EXPECT_EQ(b.w.cmbSettings[0]->ListIndex(), 3);
  EXPECT_EQ(b.w.txtSetting[8]->text(), "5.0");
  EXPECT_EQ(b.w.txtSetting[11]->text(), "4");
  // Selecting the entry sends it (the list's own change action), then the
  // parameters and the selected action are sent.
  EXPECT_EQ(b.f.newCommands(1), (std::vector<std::string>{">31=3", "#32(1,5)", "#32(2,10)", "#32(3,100)",
                                                          "#32(4,4)", "#32(5,200)", ">31=3"}));

  // Out-of-range list positions leave the list as it is.
  kv::SettingsBlockIn odd;
  odd.addLine("OHaction= 9 ");
  b.w.lineState().File_Load(b.id(), odd);
  EXPECT_EQ(b.w.cmbSettings[0]->ListIndex(), 3);
}

TEST(Panels, ALostConnectionDropsTheMetersToZero) {
  Bench b;
  b.ring(90.0);
  waitForInstrument();
  b.f.tick();
  ASSERT_GT(b.level(1), 50.0);
  b.f.tick(5);
  const QString state = b.w.labState[0]->Text();
  b.sim.vanishPort();
  waitForInstrument(100);
  for (int i = 0; i < 8 && b.w.refreshState().WasConnected; ++i) {
    b.f.tick();
  }
  EXPECT_DOUBLE_EQ(b.level(1), 0.0);
  EXPECT_DOUBLE_EQ(b.level(0), 0.0);
  EXPECT_EQ(b.w.labState[0]->Text(), state) << "with no device the line state keeps its last text";
}

} // namespace
