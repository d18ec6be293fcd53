// Captures: the block layout, its checksum and counts, real samples of the
// model, and the ways a capture is triggered and delivered.
#include "SimFixture.h"
#include "sim/FrameWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using simtest::SimFixture;

namespace {

struct Block {
  int number = 0, rate = 0, count = 0, source = 0, fromTrigger = 0, flags = 0;
  std::vector<double> volts, milliamps;
};

unsigned u16(const std::string &b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) |
         (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}

// Checks the frame around the block and reads the block as a host would.
Block readCaptureFrame(const std::string &frame) {
  Block out;
  EXPECT_GE(frame.size(), 24u);
  if (frame.size() < 24)
    return out;
  EXPECT_EQ(frame[0], '!');
  EXPECT_EQ(frame[1], '\x1b');
  const std::size_t n = u16(frame, 2);
  EXPECT_EQ(frame.size(), 8 + n);
  std::uint32_t sum = 0;
  for (std::size_t k = 8; k < frame.size(); ++k)
    sum += static_cast<unsigned char>(frame[k]);
  const std::uint32_t sent = u16(frame, 4) | (static_cast<std::uint32_t>(u16(frame, 6)) << 16);
  EXPECT_EQ(sent, sum);
  const std::string b = frame.substr(8);
  EXPECT_EQ(b.substr(0, 4), "CAP1");
  out.number = static_cast<unsigned char>(b[4]);
  out.rate = static_cast<unsigned char>(b[5]);
  out.count = static_cast<int>(u16(b, 6));
  out.source = static_cast<int>(u16(b, 8));
  out.fromTrigger = static_cast<int>(u16(b, 10));
  out.flags = static_cast<int>(u16(b, 14));
  EXPECT_EQ(b.size(), 16u + 4u * static_cast<unsigned>(out.count));
  for (int i = 0; i < out.count && 16u + 4u * i + 3 < b.size(); ++i) {
    const auto v = static_cast<std::int16_t>(u16(b, 16 + 4 * static_cast<std::size_t>(i)));
    const auto c = static_cast<std::int16_t>(u16(b, 18 + 4 * static_cast<std::size_t>(i)));
    out.volts.push_back(v / 32.0);
    out.milliamps.push_back(out.flags & 1 ? c * 0.0000625 : c / 256.0);
  }
  return out;
}

class Captures : public SimFixture {
protected:
  void SetUp() override {
    kvsim::SimulatorOptions o;
    o.clock = &clock;
    startSim(o);
    clock.advanceMs(500);
  }
  // Downloads a capture with DO 52: the block comes first, then the response.
  Block download(int number) {
    client->send("#52(" + std::to_string(number) + ")");
    const std::string block = client->nextFrame();
    EXPECT_EQ(client->nextFrame(), "$" + std::to_string(number) + "\r");
    return readCaptureFrame(block);
  }
  kvsim::ManualSimClock clock;
};

TEST_F(Captures, ForcedCaptureHoldsTheRingingWaveform) {
  // 50 ms at 4 kS/s with 10 ms before the trigger, while ringing 60 V rms at 20 Hz.
  client->ask(">25=60:>26=1:#50(3,0.05):#51(2,1):#51(3,0.01)");
  EXPECT_EQ(client->ask("#51(1,1):?52"), "$1:0,1\r");
  clock.advanceMs(100);
  // 0.01 s is held as Q15.16.
  EXPECT_EQ(client->ask("?52:?51"), "$1,4:0,1,0.009995,0,0\r");
  const Block b = download(1);
  EXPECT_EQ(b.number, 1);
  EXPECT_EQ(b.rate, 4);
  EXPECT_EQ(b.count, 200);
  EXPECT_EQ(b.source, 1);
  EXPECT_EQ(b.count - b.fromTrigger, 40); // the trigger sits 10 ms in
  EXPECT_EQ(b.flags, 0);
  ASSERT_EQ(b.volts.size(), 200u);
  // One full cycle: the line peaks about 82 V either side of -48 V.
  const auto [vmin, vmax] = std::minmax_element(b.volts.begin(), b.volts.end());
  EXPECT_NEAR(*vmax, -48.0 + 82.5, 1.0);
  EXPECT_NEAR(*vmin, -48.0 - 82.5, 1.0);
  const auto [imin, imax] = std::minmax_element(b.milliamps.begin(), b.milliamps.end());
  EXPECT_NEAR(*imax, 11.8, 0.3); // 8.33 mA rms
  EXPECT_NEAR(*imin, -11.8, 0.3);
  // A capture that is not held is refused.
  EXPECT_EQ(client->ask("#52(2)"), "$*HUH,14,4,6\r");
}

TEST_F(Captures, VoltageTriggerFindsTheCrossing) {
  client->ask(">25=60:>26=1:#50(3,0.02):#51(2,2):#51(3,0.005):#51(4,0):#51(5,0)");
  client->ask("#51(1,1)");
  clock.advanceMs(200);
  ASSERT_EQ(number("?52", 1), 4);
  const Block b = download(1);
  const int t = b.count - b.fromTrigger;
  ASSERT_GT(t, 0);
  ASSERT_LT(t, b.count);
  EXPECT_EQ(t, 20);
  EXPECT_GE(b.volts[static_cast<std::size_t>(t)], 0.0);
  EXPECT_LT(b.volts[static_cast<std::size_t>(t - 1)], 0.0);
}

TEST_F(Captures, OffHookTriggerAndUnsolicitedDelivery) {
  // Download mode 5: a finished capture is also sent at once.
  client->ask("#50(4,5):#50(3,0.1):#51(2,16):#51(3,0.02)");
  EXPECT_EQ(client->ask("#51(1,1)"), "$1\r");
  clock.advanceMs(100);
  EXPECT_EQ(number("?52", 1), 2); // waiting for the trigger
  sim->setOffHook(true);
  clock.advanceMs(300);
  sim->wake();
  const Block b = readCaptureFrame(client->nextFrame());
  EXPECT_EQ(b.source, 16);
  EXPECT_EQ(b.count, 400);
  ASSERT_FALSE(b.milliamps.empty());
  EXPECT_NEAR(b.milliamps.back(), -60.0, 0.01); // the loop current of the off-hook line
  EXPECT_NEAR(b.volts.back(), -36.0, 0.05);
}

TEST_F(Captures, ForcedFromTestsAndLowRangeScaling) {
  client->ask("#33(4,1):#50(3,0.01):#51(2,32):#51(3,0)");
  client->ask("#51(1,2)"); // normal mode: re-arms after each capture
  clock.advanceMs(50);
  EXPECT_EQ(number("?52", 1), 2);
  sim->forceCaptureTrigger();
  clock.advanceMs(50);
  EXPECT_EQ(client->ask("?52"), "$1,2\r"); // captured one, waiting again
  const Block b = download(1);
  EXPECT_EQ(b.flags, 1);
  EXPECT_EQ(b.count, b.fromTrigger);
  EXPECT_NEAR(b.volts.front(), -48.0, 0.05);
  EXPECT_EQ(client->ask("#51(1,0):?52"), "$0:1,0\r");
}

TEST(BinaryFrames, LayoutAndChecksum) {
  const std::vector<std::uint8_t> block{1, 2, 250};
  const std::string f = kvsim::binaryFrame('!', block);
  EXPECT_EQ(f, std::string("!\x1b\x03\x00\xFD\x00\x00\x00\x01\x02\xFA", 11));
}

} // namespace
