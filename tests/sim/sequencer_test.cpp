// The sequencer runs the stored text on the instrument's own clock.
#include "SimFixture.h"
#include "sim/Sequencer.h"

#include <chrono>
#include <string>
#include <thread>

using simtest::SimFixture;

namespace {

// "Double Ringing": endless loop of on 700, off 600, on 700, off 4000.
const std::string kDoubleRinging =
    "#6(5,-1):>26=1:#6(9,700):>26=0:#6(9,600):>26=1:#6(9,700):>26=0:#6(9,4000):#6(6):";

class SequencerOnManualClock : public SimFixture {
protected:
  void SetUp() override {
    kvsim::SimulatorOptions o;
    o.clock = &clock;
    startSim(o);
  }
  // Advances the instrument's clock and reads the generator state.
  int stateAfter(double ms) {
    clock.advanceMs(ms);
    return static_cast<int>(number("?26"));
  }
  kvsim::ManualSimClock clock;
};

TEST_F(SequencerOnManualClock, CadenceSwitchesTheGeneratorOnTime) {
  // Sent in two chunks as a host does: "=" then "+=".
  const std::string first = kDoubleRinging.substr(0, 40), rest = kDoubleRinging.substr(40);
  EXPECT_EQ(client->ask(">9=" + simtest::quoted(first) + ":>9+=" + simtest::quoted(rest) + ":?9"),
            "$*OK:*OK:80,4016\r");
  EXPECT_EQ(client->ask("#10(2)"), "$2,3\r"); // running, at the first wait
  EXPECT_EQ(number("?26"), 1);
  EXPECT_EQ(stateAfter(699), 1);
  EXPECT_EQ(stateAfter(2), 0); // 701 ms
  EXPECT_EQ(stateAfter(598), 0);
  EXPECT_EQ(stateAfter(2), 1);    // 1301 ms
  EXPECT_EQ(stateAfter(700), 0);  // 2001 ms
  EXPECT_EQ(number("?10", 1), 9); // waiting in the 4000 ms pause
  EXPECT_EQ(stateAfter(3998), 0);
  EXPECT_EQ(stateAfter(2), 1); // 6001 ms: the loop came round
  // Ten cycles later it is still in step: 66350 ms is 350 ms into a cycle.
  EXPECT_EQ(stateAfter(60349), 1);
  EXPECT_EQ(stateAfter(600), 0);
  // Output C follows the sequencer; stopping it leaves the generator as it is.
  EXPECT_EQ(client->ask("#41(2):#10(0):?10:?41"), "$2,1:0,5:0,5:2,0\r");
}

TEST_F(SequencerOnManualClock, CountedLoopEndsAndPauseHolds) {
  ASSERT_EQ(client->ask(">9=" + simtest::quoted("#6(5,2):>26=1:#6(9,100):>26=0:#6(9,100):#6(6):>21=30:")),
            "$*OK\r");
  EXPECT_EQ(client->ask("#10(2)"), "$2,3\r");
  EXPECT_EQ(stateAfter(150), 0);
  // Pausing stops the clock of the sequence.
  EXPECT_EQ(client->ask("#10(1)"), "$1,5\r");
  EXPECT_EQ(stateAfter(1000), 0);
  EXPECT_EQ(client->ask("#10(2)"), "$2,5\r");
  EXPECT_EQ(stateAfter(60), 1); // second pass
  EXPECT_EQ(stateAfter(200), 0);
  // After two passes the rest runs and the sequencer stops by itself.
  EXPECT_EQ(client->ask("?10:?21"), "$0,7:30\r");
}

TEST_F(SequencerOnManualClock, MalformedOrRefusedTextGivesErrorState) {
  struct Case {
    std::string text;
    int number;
  } cases[] = {
      {">26=1:#6(9,100:", 5}, // malformed DO
      {"#6(6):", kvsim::kSeqErrLoopEndWithoutStart},
      {">21=1000:", 14}, // refused by the register
      {"@3:", kvsim::kSeqErrNotAllowed},
      {"#6(5,0):#6(6):", kvsim::kSeqErrBadOperation},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(client->ask(">9=" + simtest::quoted(c.text)), "$*OK\r") << c.text;
    client->ask("#10(2)");
    EXPECT_EQ(number("?10"), 3) << c.text;
    const auto err = fields(client->ask("?11"));
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[0], std::to_string(c.number)) << c.text << " " << err[1];
    EXPECT_GT(err[1].size(), 5u);
    client->ask("#10(0)");
  }
  // The text has a capacity; a host sends it in chunks of 128.
  EXPECT_EQ(client->ask(">9=" + simtest::quoted(std::string(128, '1'))), "$*OK\r");
  for (int chunk = 1; chunk < 32; ++chunk)
    ASSERT_EQ(client->ask(">9+=" + simtest::quoted(std::string(128, '1'))), "$*OK\r");
  EXPECT_EQ(client->ask(">9+='1:?9"), "$*HUH,14,4,4:4096,0\r");
}

TEST(SequencerRealClock, CadenceRunsOnItsOwnClock) {
  kvsim::Simulator sim;
  std::string error;
  ASSERT_TRUE(sim.start(&error)) << error;
  simtest::SimClient client(sim.slavePath());
  ASSERT_EQ(client.ask(">9=" + simtest::quoted(">26=1:#6(9,300):>26=0:") + ":#10(2):?26"), "$*OK:2,2:1,0\r");
  const auto start = std::chrono::steady_clock::now();
  // Poll until the generator goes off; it must not happen before 300 ms.
  std::string state;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state = client.ask("?26");
  } while (state == "$1,0\r" && std::chrono::steady_clock::now() - start < std::chrono::seconds(20));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(state, "$0,2\r");
  EXPECT_GE(elapsed, std::chrono::milliseconds(280));
  EXPECT_EQ(client.ask("?10"), "$0,3\r");
  sim.stop();
}

} // namespace
