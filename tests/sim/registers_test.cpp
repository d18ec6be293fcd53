// Register groups: what a host writes comes back, actions take effect, and
// refusals name their cause.
#include "SimFixture.h"
#include "sim/kvsimConstants.h"

#include <string>

using simtest::SimFixture;

namespace {

struct Step {
  std::string frame;
  std::string response; // without the closing CR
};

class Registers : public SimFixture {
protected:
  void run(const std::vector<Step> &steps) {
    for (const auto &s : steps)
      EXPECT_EQ(client->ask(s.frame), s.response + "\r") << "frame: " << s.frame;
  }
};

TEST_F(Registers, SystemAndHousekeeping) {
  startSim();
  run({
      {"?1", "$'KV-5220 Ringing Generator (simulated%29,'SIM-000001,5220,x1000002,x4B563532,x32300001"},
      {"#1(2)", "$x2010003,x1000001"},
      {"#1(3)", "$'y2024-m3-d15,'y2026-m6-d1"},
      {"#1(4)", "$*HUH,14,3,3"},
      // Device items: read, write, refuse unknown and read-only ones.
      {"#4(1,50,62,1000)", "$12,1,250,0"},
      {"#4(5)", "$*HUH,14,3,2"},
      {"#5(50,1.25):#4(50)", "$0:1.25"},
      {"#5(1000,3)", "$*HUH,14,3,5"},
      {"#5(999,3)", "$*HUH,14,3,2"},
      // EEPROM: a restore of defaults undoes the write; a saved value survives a reboot.
      {"#6(1002):#4(50)", "$0:1"},
      {"#5(51,0.5):#6(1001):#4(1000)", "$0:0:1"},
      {"#6(" + std::to_string(kvsim::kEnterFirmwareUpdate) + ",1,1)", "$*HUH,14,8,7"},
  });
  EXPECT_EQ(client->ask("#3(2)"), "$2\r");
  const std::string pup = client->nextFrame();
  EXPECT_EQ(pup.rfind("!*PUP,'KV-5220", 0), 0u) << pup;
  run({{"#4(51,1001,1002)", "$0.5,2,1"}});
}

TEST_F(Registers, ErrorLogAndNotices) {
  startSim();
  run({{"?7", "$0,32"}, {"#8(-1)", "$-1,-1,x0,0,0,0,'"}});
  // A posted error that is not critical only goes to the log.
  run({{"#6(2000,1,x8,42,0," + simtest::quoted("rx: overrun") + ")", "$0"}});
  run({{"#6(2000,1,x8,42,0,'again)", "$0"}, {"?7", "$1,32"}});
  const auto entry = fields(client->ask("#8(-1)"));
  ASSERT_EQ(entry.size(), 7u);
  EXPECT_EQ(entry[0], "-1");
  EXPECT_EQ(entry[1], "1");
  EXPECT_EQ(entry[2], "x8");
  EXPECT_EQ(entry[3], "42");
  EXPECT_EQ(entry[4], "2"); // counted twice
  EXPECT_EQ(entry[6], "'rx%3A overrun");
  // Critical errors are also notified, and so are test faults.
  client->send("#6(2000,0,x81,7,1,'hot)");
  EXPECT_EQ(client->nextFrame(), "$0\r");
  EXPECT_EQ(client->nextFrame().rfind("!*ERR,0,x81,7,1,", 0), 0u);
  client->send("#6(" + std::to_string(kvsim::kFaultPostCode) + ",9,'stack)");
  EXPECT_EQ(client->nextFrame(), "$0\r");
  EXPECT_EQ(client->nextFrame(), "!*FLT,9,'stack\r");
  run({{"#7(1)", "$0,32"}, {"?7", "$0,32"}});
  sim->raiseSystemError(2, 1, 3, "i2s");
  EXPECT_EQ(client->nextFrame().rfind("!*ERR,2,x1,3,1,", 0), 0u);
}

TEST_F(Registers, GeneratorSettings) {
  startSim();
  run({
      {"?21:?22:?23:?27:?28:?29", "$20:-48:0:0:0:0"},
      {">21=25:>22=-50.5:>23=5:>27=1:>28=90:>29=270", "$*OK:*OK:*OK:*OK:*OK:*OK"},
      {"?21:?22:?23:?27:?28:?29", "$25:-50.5:5:1:90:270"},
      // Peak and rms follow the shape: a triangle's rms is peak / sqrt 3.
      {">24=30:?24", "$*OK:30"},
      {">25=10:?24", "$*OK:17.320508"},
      {">23=0:>24=100:?25", "$*OK:*OK:70.710678"},
      // Ranges.
      {">21=0.5", "$*HUH,14,4,1"},
      {">22=-251", "$*HUH,14,4,1"},
      {">23=6", "$*HUH,14,4,1"},
      {">28=360", "$*HUH,14,4,1"},
      {">26=2", "$*HUH,14,4,1"},
      // Operators on whole numbers.
      {">23=3:>23&=x2:?23", "$*OK:*OK:2"},
      {">23|=1:?23", "$*OK:3"},
      {">23~=1:?23", "$*OK:2"},
      {"#20(101):?20", "$101:0,0"},
      {"#20(103):?20", "$103:3,250"},
      {"#20(104)", "$*HUH,14,4,3"},
  });
}

TEST_F(Registers, IoTerminalsBncAndSettings) {
  startSim();
  run({
      {"?39:?40:?41", "$0,0:0,0:0,0"},
      {"#39(1):#40(2):?39:?40", "$1,1:2,0:1,1:2,0"},
      {"#39(3)", "$*HUH,14,4,1"},
      {"#42(1,2):?42", "$1,2,0:1,2,0"},
      {">44=5:?44", "$*OK:5,700"},
      {">44=32", "$*HUH,14,4,1"},
      {">45=1:>46=9:>47=1:?45:?46:?47", "$*OK:*OK:*OK:1:9:1"},
      {">46=16", "$*HUH,14,4,1"},
      {"#48(1,3):#48(2,2.5):?48", "$3,1:3,2.5:3,2.5"},
      {"#49(1,1):#49(2,-0.5):?49", "$1,0,1:1,0,-0.5:1,0,-0.5"},
      {"#49(1,2)", "$*HUH,14,6,1"},
      {"#32(1,12.5):#32(2,7):#32(3,80):#32(4,3):#32(5,150):?32", "$12.5:7:80:3:150:12.5,7,80,3,150"},
      {"#32(6,1)", "$*HUH,14,4,3"},
      {">31=3:?31", "$*OK:3"},
      {">31=4", "$*HUH,14,4,1"},
      {"#33(1,50):#33(2,4):#33(3,16):?33", "$50:4:16:200,50,4,16,0"},
      {"#50(1,8):#50(2,2):#50(3,0.25):#50(4,5):?50", "$8:2:0.25:5:8,2,5,0.25"},
      // Fixed-point values come back as the instrument holds them (Q15.16).
      {"#51(2,6):#51(3,-0.1):#51(4,12.5):#51(5,1):?51", "$6:-0.100006:12.5:1:0,6,-0.100006,12.5,1"},
      {"?52", "$0,0"},
      {"#52(1)", "$*HUH,14,4,6"},
  });
  // Reset to defaults brings the settings back.
  run({{"#3(1):?44:?39:?33", "$1:0,200:0,0:100,100,2,8,0"}});
}

} // namespace

namespace {

class FirmwareUpdate : public SimFixture {
protected:
  void SetUp() override {
    kvsim::SimulatorOptions o;
    o.clock = &clock;
    startSim(o);
  }
  kvsim::ManualSimClock clock;
};

TEST_F(FirmwareUpdate, UpdateModeIgnoresFramesThenRestarts) {
  const std::string request = "#6(" + std::to_string(kvsim::kEnterFirmwareUpdate) + "," +
                              std::to_string(kvsim::kFirmwareUpdateConfirmation) + ",1)";
  EXPECT_EQ(client->ask(request), "$3000," + std::to_string(kvsim::kFirmwareUpdateConfirmation) + ",1\r");
  client->send("?21");
  EXPECT_EQ(client->nextFrame(300), "");
  clock.advanceMs(3000);
  sim->wake();
  EXPECT_EQ(client->nextFrame().rfind("!*PUP,", 0), 0u);
  EXPECT_EQ(client->ask("?21:#4(1002)"), "$20:2\r"); // started by the update
  // A reboot asked for by a test also announces itself.
  sim->reboot();
  EXPECT_EQ(client->nextFrame().rfind("!*PUP,", 0), 0u);
  int state = -1;
  sim->inspect([&](const kvsim::Instrument &i) { state = i.sequencer().state(); });
  EXPECT_EQ(state, 0);
}

} // namespace
