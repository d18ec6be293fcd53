#pragma once
// Waveform captures: settings (register 50), trigger (51), state and download
// (52). Samples are taken from the line model at the capture's own sample
// times while the capture is armed, so the block holds what the model really
// did around the trigger.

#include "sim/SimClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kvsim {

// Trigger source bits.
enum CaptureSource : int {
  kTrigForced = 1,
  kTrigVoltage = 2,
  kTrigCurrent = 4,
  kTrigOffHook = 16,
  kTrigOnHook = 32,
  kTrigInARising = 256,
  kTrigInAFalling = 512,
  kTrigInBRising = 1024,
  kTrigInBFalling = 2048,
};

enum CaptureStateCode {
  kCapStopped = 0,
  kCapArming = 1,
  kCapWaiting = 2,
  kCapAcquiring = 3,
  kCapComplete = 4
};

struct CaptureSettings {
  int sampleRateK = 4;  // thousands of samples per second, 1 to 50
  int bufferCount = 1;  // captures kept for DO 52, 1 to 8
  int downloadMode = 0; // 0: on request only; other values: also sent unsolicited when complete
  double lengthS = 1.0; // 0.001 to 10 s (the sample count is capped to one block)
  int runMode = 0;      // 0 stopped, 1 single, 2 normal
  int source = kTrigForced;
  double positionS = 0.0; // pre-trigger time; negative puts the trigger before the capture
  double level = 0.0;     // volts (voltage trigger) or the current unit of the range (current trigger)
  int polarity = 0;       // 0 rising, 1 falling
};

struct CaptureSample {
  double volts = 0.0;
  double milliamps = 0.0;
};

class CaptureEngine {
public:
  using Sampler = std::function<CaptureSample(TimeUs)>;

  CaptureSettings &settings() { return settings_; }
  const CaptureSettings &settings() const { return settings_; }

  // Run mode 1 or 2 arms, 0 stops.
  void setRunMode(int mode, TimeUs now);
  void reset();

  int state() const { return state_; }
  int captureNumber() const { return number_; }
  bool isActive() const { return state_ == kCapArming || state_ == kCapWaiting || state_ == kCapAcquiring; }

  // Takes samples up to `now`; lowRange selects the current scaling written into a block.
  void advance(TimeUs now, const Sampler &sampler, bool lowRange);
  // A line event (off-hook, on-hook, digital input edges) with its source bit.
  void lineEvent(int sourceBit, TimeUs at);
  // Triggers now whatever the source, when armed and waiting.
  void force();

  // Blocks completed since the last call (for unsolicited sending).
  std::vector<std::vector<std::uint8_t>> takeCompleted();
  // A stored block by its capture number.
  std::optional<std::vector<std::uint8_t>> stored(int number) const;

  int sampleCount() const;
  int preTriggerSamples() const;

private:
  void trigger();
  void finish(bool lowRange);
  TimeUs sampleTime(std::int64_t k) const;

  CaptureSettings settings_;
  int state_ = kCapStopped;
  int number_ = 0;
  std::int64_t nextIndex_ = 0; // index of the next sample to take
  TimeUs origin_ = 0;          // time of sample 0
  std::deque<CaptureSample> ring_;
  std::int64_t triggerIndex_ = -1;
  bool forcePending_ = false;
  bool eventPending_ = false;
  std::optional<CaptureSample> last_;
  std::deque<std::pair<int, std::vector<std::uint8_t>>> blocks_; // newest last
  std::vector<std::vector<std::uint8_t>> completed_;
  int activeRate_ = 4;
};

} // namespace kvsim
