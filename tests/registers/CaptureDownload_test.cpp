// DownloadCapture end to end: a real capture from the simulated instrument,
// and a scripted instrument for the answers a well-behaved one never gives.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/CaptureData.h"
#include "app/registers/modApiRingGenerator.h"
#include "sim/FrameWriter.h"
#include "support/CaptureFrames.h"
#include "support/ScriptedPeer.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

namespace {

using kvtest::captureFrame;
using kvtest::CaptureFrameFields;
using kvtest::ScriptedPeer;
using kvtest::SimWorld;

// Arms a single capture with a forced trigger and waits until it is complete.
void captureOnce(SimWorld &w) {
  ASSERT_EQ(kv::SetCaptureLength(w.api, w.id, 0.01), 0); // 40 samples at 4 kS/s
  ASSERT_EQ(kv::SetCaptureRunMode(w.api, w.id, 1), 0);
  std::int32_t number = 0, state = 0;
  ASSERT_TRUE(
      SimWorld::waitFor([&] { return kv::GetCaptureStatus(w.api, w.id, number, state) == 0 && state == 4; }));
}

TEST(DownloadCapture, FetchesAndDecodesACaptureOfTheInstrument) {
  SimWorld w;
  captureOnce(w);
  std::int32_t number = 0, state = 0;
  ASSERT_EQ(kv::GetCaptureStatus(w.api, w.id, number, state), 0);
  ASSERT_EQ(number, 1);

  kv::CaptureData capture;
  ASSERT_EQ(kv::DownloadCapture(w.api, w.id, 1, capture), 0);
  EXPECT_EQ(capture.CaptureNumber, 1);
  EXPECT_EQ(capture.SampleRate, 4);
  EXPECT_EQ(capture.SampleCount, 40);
  EXPECT_EQ(capture.TriggerSource, 1);
  EXPECT_EQ(capture.TriggerPosition, 0);
  EXPECT_FALSE(capture.LowRange);
  ASSERT_EQ(capture.Volts.size(), 41u);
  ASSERT_EQ(capture.Milliamps.size(), 41u);
  EXPECT_NEAR(capture.Volts[0], -48.0, 2.0); // the default dc offset on an open line
  EXPECT_EQ(capture.Volts[40], 0.0);
  EXPECT_EQ(capture.Milliamps[40], 0.0);
  // The frame stays buffered for the main loop to hand out.
  std::int32_t buffered = 0;
  w.api.GetAsyncCount(w.id, buffered);
  EXPECT_EQ(buffered, 1);

  // A capture the instrument does not hold: its refusal is the result.
  EXPECT_EQ(kv::DownloadCapture(w.api, w.id, 2, capture), 56);
  EXPECT_EQ(capture.SampleCount, 0);
  EXPECT_EQ(capture.Volts, std::vector<double>{0.0});
  EXPECT_EQ(kv::DownloadCapture(w.api, 0, 1, capture), 2);
  const auto sent = w.newCommands();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], "#52(1)");
  EXPECT_EQ(sent.back(), "#52(2)");
}

TEST(DownloadCapture, LowCurrentRangeCapture) {
  SimWorld w;
  ASSERT_EQ(kv::SetLowCurrentRange(w.api, w.id, true), 0);
  captureOnce(w);
  kv::CaptureData capture;
  ASSERT_EQ(kv::DownloadCapture(w.api, w.id, 1, capture), 0);
  EXPECT_TRUE(capture.LowRange);
  EXPECT_EQ(capture.Volts.size(), 41u);
}

// A scripted instrument that answers DO 52 with `before` (sent ahead of the
// response frame) and the number `echo`.
struct ScriptedWorld {
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  ScriptedPeer peer;
  std::int32_t id = 0;

  ScriptedWorld(std::string before, std::string echo) {
    peer.setHandler([before, echo](const std::string &frame) {
      if (frame.rfind("#52(", 0) != 0) {
        return ScriptedPeer::wellBehaved(frame);
      }
      return before + "$" + echo + ":" + ScriptedPeer::frameId(frame) + ",0\r";
    });
    ports.setOverride(2, peer.slavePath());
    EXPECT_EQ(api.OpenDevice("COM: 2", id), 0);
  }
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    std::int32_t code = 0;
    std::string text, detail;
    while (api.errors().GetNextError(id, code, text, detail) == 0 && code != 0) {
      out.push_back(std::to_string(code) + " " + detail);
    }
    return out;
  }
};

std::string block(const std::vector<std::uint8_t> &bytes) {
  return kvsim::binaryFrame('!', bytes);
}

TEST(DownloadCapture, RejectsWhatDoesNotFitTheRequest) {
  CaptureFrameFields one;
  one.number = 1;
  one.samples = {{64, 512}, {-64, -512}};
  CaptureFrameFields two = one;
  two.number = 2;

  struct Case {
    const char *name;
    std::string before, echo;
    std::int32_t result;
    std::vector<std::string> queued;
  };
  const Case cases[] = {
      {"echo differs",
       block(captureFrame(two)),
       "3",
       80,
       {"80 Wanted capture # 2, but 3 was the command response."}},
      {"no block", "", "2", 80, {"80 No waveform capture data frames have been received."}},
      {"newest is a fault notice",
       block(captureFrame(two)) + "!*FLT,5,'boom\r",
       "2",
       80,
       {"80 Waveform capture frame is not of kind 'Data'."}},
      {"short block",
       block(std::vector<std::uint8_t>(15, 'C')),
       "2",
       80,
       {"80 Waveform capture frame length is insufficient (15 bytes)."}},
      {"wrong capture",
       block(captureFrame(one)),
       "2",
       80,
       {"80 Waveform capture frame is for capture #1, but #2 was requested."}},
      {"good", block(captureFrame(two)), "2", 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWorld w(c.before, c.echo);
    kv::CaptureData capture;
    EXPECT_EQ(kv::DownloadCapture(w.api, w.id, 2, capture), c.result);
    EXPECT_EQ(w.queued(), c.queued);
    if (c.result == 0) {
      EXPECT_EQ(capture.Volts, (std::vector<double>{2, -2, 0}));
      EXPECT_EQ(capture.Milliamps, (std::vector<double>{2, -2, 0}));
    }
    EXPECT_EQ(w.peer.frames().back(), "#52(2):@2");
  }
}

// Response numbers become ints by rounding halves to even; the polarity is
// "rising" only for exactly 0; an empty DO 37 expects an empty answer.
TEST(ResponseConversion, HalvesToEvenAndPolarity) {
  ScriptedPeer peer;
  peer.setHandler([](const std::string &frame) {
    if (frame.rfind("?51:", 0) == 0) {
      return "$2.5,3.5,-0.25,1.5,7:" + ScriptedPeer::frameId(frame) + ",0\r";
    }
    if (frame.rfind("?46:", 0) == 0) {
      return "$10.5:" + ScriptedPeer::frameId(frame) + ",0\r"; // 10: open minus and reverse
    }
    if (frame.rfind("#37():", 0) == 0) {
      // A frame holds at least one field; a text cannot meet any number the
      // host might wrongly expect.
      return "$'none:" + ScriptedPeer::frameId(frame) + ",0\r";
    }
    return ScriptedPeer::wellBehaved(frame);
  });
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  ports.setOverride(4, peer.slavePath());
  std::int32_t id = 0;
  ASSERT_EQ(api.OpenDevice("COM: 4", id), 0);

  std::int32_t run = 0, source = 0;
  double position = 0, level = 0;
  bool rising = true;
  ASSERT_EQ(kv::GetCaptureTrigger(api, id, run, source, position, level, rising), 0);
  EXPECT_EQ(run, 2);
  EXPECT_EQ(source, 4);
  EXPECT_DOUBLE_EQ(position, -0.25);
  EXPECT_DOUBLE_EQ(level, 1.5);
  EXPECT_FALSE(rising);

  bool plus = true, minus = false, shorted = true, reverse = false;
  ASSERT_EQ(kv::GetLineSwitches(api, id, plus, minus, shorted, reverse), 0);
  EXPECT_FALSE(plus);
  EXPECT_TRUE(minus);
  EXPECT_FALSE(shorted);
  EXPECT_TRUE(reverse);

  // DO 37 without codes expects an empty signature, which any data answer meets.
  EXPECT_EQ(kv::ResetDeviceMinMax(api, id, false, false, false), 0);
  EXPECT_EQ(peer.frames().back(), "#37():@4");
}

} // namespace
