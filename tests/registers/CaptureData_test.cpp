// Decoding capture frames built by hand: every rejection, the N + 1 arrays and
// the scaling of both current ranges.
#include "app/registers/CaptureData.h"
#include "support/CaptureFrames.h"

#include <gtest/gtest.h>

namespace {

using kvtest::captureFrame;
using kvtest::CaptureFrameFields;

// Holds an error queue on its own log and one CaptureData that each decode call reuses. Calls
// default to device 1.
struct Decoder {
  kv::CommLog log;
  kv::ErrorQueue errors{log};
  kv::CaptureData capture;

  std::int32_t decode(const std::vector<std::uint8_t> &block, std::int32_t deviceId = 1) {
    return kv::DecodeCaptureFrame(errors, deviceId, block, capture);
  }
  // The details of the errors queued on device 1, oldest first.
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    std::int32_t code = 0;
    std::string text, detail;
    // Stops at a nonzero return or an empty code. Every queued code must be 80.
    while (errors.GetNextError(1, code, text, detail) == 0 && code != 0) {
      EXPECT_EQ(code, 80);
      out.push_back(detail);
    }
    return out;
  }
};

TEST(DecodeCaptureFrame, RejectsWithTheReasonAndLeavesOneZeroEntry) {
  CaptureFrameFields hundred;
  hundred.number = 9;
  hundred.rateK = 50;
  hundred.source = 16;
  hundred.fromTrigger = 30;
  hundred.declaredCount = 100;
  // 101 samples give 420 bytes. Like the 99 samples at 412 bytes, that length does not match a
  // declared count of 100.
  hundred.samples.assign(101, {5, 5}); // 420 bytes for N = 100
  CaptureFrameFields short99 = hundred;
  short99.samples.resize(99); // 412 bytes
  const std::vector<std::uint8_t> header = captureFrame({});
  std::vector<std::uint8_t> wrongHeader = header;
  // Changing byte 3 turns the header into the "CAP2" of the case below.
  wrongHeader[3] = '2';

  struct Case {
    const char *name;
    std::vector<std::uint8_t> block;
    std::string reason;
  };
  const Case cases[] = {
      {"15 bytes", std::vector<std::uint8_t>(header.begin(), header.begin() + 15),
       "Waveform capture frame length is insufficient (15 bytes)."},
      {"empty", {}, "Waveform capture frame length is insufficient (0 bytes)."},
      {"CAP2", wrongHeader, "Waveform capture frame contains incorrect header."},
      {"420 bytes, N = 100", captureFrame(hundred),
       "Waveform capture frame length does not match the sample count."},
      {"412 bytes, N = 100", captureFrame(short99),
       "Waveform capture frame length does not match the sample count."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Decoder d;
    // Seven stale values show that a rejection replaces old arrays with one zero entry, not just
    // appends to them.
    d.capture.Volts.assign(7, 1.0); // stale values from an earlier capture
    EXPECT_EQ(d.decode(c.block), 80);
    EXPECT_EQ(d.queued(), std::vector<std::string>{c.reason});
    EXPECT_EQ(d.capture.SampleCount, 0);
    EXPECT_EQ(d.capture.Volts, std::vector<double>{0.0});
    EXPECT_EQ(d.capture.Milliamps, std::vector<double>{0.0});
  }

  // A length mismatch still fills the header fields.
  Decoder d;
  ASSERT_EQ(d.decode(captureFrame(hundred)), 80);
  EXPECT_EQ(d.capture.CaptureNumber, 9);
  EXPECT_EQ(d.capture.SampleRate, 50);
  EXPECT_EQ(d.capture.TriggerSource, 16);
  // TriggerPosition is the declared count minus fromTrigger: 100 - 30 = 70.
  EXPECT_EQ(d.capture.TriggerPosition, 70);
}

TEST(DecodeCaptureFrame, ScalesSamplesAndAppendsTheZeroEntry) {
  CaptureFrameFields fields;
  fields.number = 200; // header bytes are unsigned
  fields.rateK = 250;
  fields.source = 0x8001;
  fields.fromTrigger = 1;
  fields.samples = {{32767, 256}, {-32768, -256}, {1, 1}, {-1, 32767}};
  Decoder d;
  ASSERT_EQ(d.decode(captureFrame(fields)), 0);
  EXPECT_EQ(d.queued(), std::vector<std::string>{});
  EXPECT_EQ(d.capture.CaptureNumber, 200);
  EXPECT_EQ(d.capture.SampleRate, 250);
  EXPECT_EQ(d.capture.SampleCount, 4);
  EXPECT_EQ(d.capture.TriggerSource, 0x8001);
  // 4 samples with fromTrigger 1 give 4 - 1 = 3.
  EXPECT_EQ(d.capture.TriggerPosition, 3);
  EXPECT_FALSE(d.capture.LowRange);
  // Volts are the raw value divided by 32, for example 32767 / 32 = 1023.96875. In the high range
  // milliamps are the raw value divided by 256, for example 256 gives 1. A zero entry closes both
  // arrays.
  EXPECT_EQ(d.capture.Volts, (std::vector<double>{1023.96875, -1024, 0.03125, -0.03125, 0}));
  EXPECT_EQ(d.capture.Milliamps, (std::vector<double>{1, -1, 0.00390625, 127.99609375, 0}));

  // With bit 0 set, the raw 256 gives 0.016 mA instead of 1.
  fields.flags = 0xFFFF; // only bit 0 counts
  ASSERT_EQ(d.decode(captureFrame(fields)), 0);
  EXPECT_TRUE(d.capture.LowRange);
  EXPECT_DOUBLE_EQ(d.capture.Milliamps[0], 0.016);
  EXPECT_DOUBLE_EQ(d.capture.Milliamps[1], -0.016);
  EXPECT_EQ(d.capture.Milliamps[4], 0.0);
  EXPECT_EQ(d.capture.Volts[0], 1023.96875); // the voltage scale does not change
}

TEST(DecodeCaptureFrame, EmptyCaptureAndTriggerBeforeTheStart) {
  Decoder d;
  ASSERT_EQ(d.decode(captureFrame({})), 0);
  EXPECT_EQ(d.capture.SampleCount, 0);
  EXPECT_EQ(d.capture.Volts, std::vector<double>{0.0});
  EXPECT_EQ(d.capture.Milliamps, std::vector<double>{0.0});

  CaptureFrameFields fields;
  fields.samples.assign(3, {0, 0});
  fields.fromTrigger = 65535; // the trigger came long before the first sample
  ASSERT_EQ(d.decode(captureFrame(fields)), 0);
  // A fromTrigger larger than the count gives a negative position, 3 - 65535.
  EXPECT_EQ(d.capture.TriggerPosition, 3 - 65535);
  EXPECT_EQ(d.capture.Volts.size(), 4u);
}

TEST(DecodeCaptureFrame, DeviceZeroQueuesNothing) {
  Decoder d;
  // Device 0 still gets 80 back, but nothing is queued for it.
  EXPECT_EQ(d.decode({}, 0), 80);
  std::int32_t code = 0;
  std::string text, detail;
  d.errors.GetNextError(0, code, text, detail);
  EXPECT_EQ(code, 0);
}

} // namespace
