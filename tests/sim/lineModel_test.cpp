// The line model: readings follow the generator, the switches and the load;
// off-hook detection acts on the generator; outputs follow their modes.
#include "SimFixture.h"
#include "sim/LineModel.h"

#include <cmath>
#include <string>

using simtest::SimFixture;

namespace {

class LineModel : public SimFixture {
protected:
  void SetUp() override {
    kvsim::SimulatorOptions o;
    o.clock = &clock;
    o.hookSchedule = schedule;
    startSim(o);
    clock.advanceMs(500); // past the start-up blind time
  }
  double reading(int item) { return number("#34(" + std::to_string(item) + ")"); }
  void settle(double ms = 400) { clock.advanceMs(ms); }

  std::vector<kvsim::HookEvent> schedule;
  kvsim::ManualSimClock clock;
};

TEST_F(LineModel, DcLoopFollowsHookStateAndFeed) {
  // On-hook: the ringer's capacitor blocks dc.
  EXPECT_NEAR(reading(4), -48.0, 1e-6);
  EXPECT_NEAR(reading(13), 0.0, 1e-6);
  EXPECT_EQ(reading(26), 32); // resistance only a lower bound
  EXPECT_EQ(number("?30"), 0);
  sim->setOffHook(true);
  settle();
  EXPECT_EQ(number("?30"), 1);
  // 48 V through 200 + 600 ohms.
  EXPECT_NEAR(reading(13), -60.0, 1e-3);
  EXPECT_NEAR(reading(4), -36.0, 1e-3);
  EXPECT_NEAR(reading(18), 0.6, 1e-4);
  EXPECT_EQ(reading(26), 0);
  // Min/max since the start, then restarted by register 37.
  EXPECT_EQ(client->ask("#34(1,2,10,11)"), "$-48,-36,-60,0\r");
  EXPECT_EQ(client->ask("#37(2,3):#34(1,2,10,11)"), "$2,3:-36,-36,-60,-60\r");
  // More feed resistance, less current: 48 / (200 + 1600 + 600).
  client->ask(">44=16");
  settle();
  EXPECT_NEAR(reading(13), -20.0, 1e-3);
  // A short puts the whole supply across the feed: out of range.
  client->ask(">44=0:>46=4");
  settle();
  EXPECT_EQ(static_cast<int>(reading(25)) & 2, 2);
  // Open terminals: no current, the line is seen as on-hook.
  client->ask(">46=1");
  settle();
  EXPECT_NEAR(reading(13), 0.0, 1e-9);
  EXPECT_EQ(number("?30"), 0);
  // Low current range: microamperes, and 60 mA is far out of range.
  client->ask(">46=0:#33(4,1)");
  settle();
  EXPECT_NEAR(reading(13), -60000.0, 0.5);
  EXPECT_EQ(static_cast<int>(reading(25)) & 2, 2);
  EXPECT_EQ(static_cast<int>(reading(24)) & 2, 0);
}

TEST_F(LineModel, RingingGivesAcReadingsAndImpedance) {
  EXPECT_EQ(reading(27), 1); // no ringing, no impedance
  client->ask(">25=60:>26=1");
  settle();
  // The ringer (6930 ohms + 8 uF) at 20 Hz.
  const double xc = 1.0 / (2 * M_PI * 20 * 8e-6);
  EXPECT_NEAR(reading(20), std::hypot(6930.0, xc) / 1000.0, 1e-3);
  EXPECT_NEAR(reading(21), -std::atan2(xc, 6930.0) * 180 / M_PI, 1e-3);
  EXPECT_EQ(reading(27), 0);
  EXPECT_EQ(reading(28), 0);
  const double vac = reading(5);
  EXPECT_GT(vac, 55.0);
  EXPECT_LT(vac, 60.0);
  EXPECT_GT(reading(14), 7.0); // about 60 V / 7.2 kilohms
  EXPECT_NEAR(reading(6), 20.0, 1e-9);
  // Not a sine: the phase is flagged.
  client->ask(">23=1");
  settle();
  EXPECT_EQ(reading(28), 16);
  // Turning off at the end phase waits for it: 270 degrees at 20 Hz is 37.5 ms from 0.
  client->ask(">23=0:>26=0:>27=1:>29=270:>26=1");
  EXPECT_EQ(client->ask(">26=0:?26"), "$*OK:2,0\r");
  clock.advanceMs(30);
  EXPECT_EQ(number("?26"), 2);
  clock.advanceMs(10);
  EXPECT_EQ(number("?26"), 0);
}

TEST_F(LineModel, OffHookActionsMuteOrStop) {
  client->ask("#39(2):#40(2):>31=1:>26=1");
  settle();
  EXPECT_EQ(client->ask("?39:?40"), "$2,1:2,0\r");
  sim->setOffHook(true);
  settle();
  EXPECT_EQ(client->ask("?30:?26:?39:?40"), "$1:3,0:2,0:2,1\r");
  sim->setOffHook(false);
  settle();
  EXPECT_EQ(client->ask("?30:?26"), "$0:1,0\r");
  // Stop: the generator and the sequencer both stop.
  client->ask(">31=3:>9=" + simtest::quoted(">26=1:#6(9,100000):") + ":#10(2)");
  sim->setOffHook(true);
  settle();
  EXPECT_EQ(client->ask("?26:?10"), "$0,2:0,2\r");
}

TEST_F(LineModel, DigitalInputsStartAndStopTheSequencer) {
  client->ask(">9=" + simtest::quoted(">26=1:#6(9,100000):") + ":#42(1,2)");
  sim->setDigitalInput(0, true);
  EXPECT_EQ(client->ask("?42:?10"), "$1,2,1:2,2\r");
  sim->setDigitalInput(0, false);
  EXPECT_EQ(client->ask("?42:?10"), "$1,2,0:0,2\r");
}

class LineModelScheduled : public LineModel {
protected:
  void SetUp() override {
    schedule = {{1000, true}, {3000, false}};
    LineModel::SetUp();
  }
};

TEST_F(LineModelScheduled, HookScheduleTogglesTheLine) {
  EXPECT_EQ(number("?30"), 0);
  clock.advanceMs(1000);
  EXPECT_EQ(number("?30"), 0); // seen now; it must last the detection delay
  clock.advanceMs(100);
  EXPECT_EQ(number("?30"), 1);
  clock.advanceMs(2000);
  EXPECT_EQ(number("?30"), 1);
  clock.advanceMs(100);
  EXPECT_EQ(number("?30"), 0);
}

TEST(WaveShapes, RmsFactorsMatchTheirShapes) {
  for (int shape = 0; shape <= 5; ++shape) {
    double sum = 0;
    const int n = 36000;
    for (int k = 0; k < n; ++k) {
      const double v = kvsim::waveValue(shape, 360.0 * k / n);
      sum += v * v;
    }
    EXPECT_NEAR(std::sqrt(sum / n), kvsim::waveRmsFactor(shape), 2e-3) << "shape " << shape;
  }
}

} // namespace
