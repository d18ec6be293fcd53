/*
 * Runs one waveform capture at a time: setRunMode arms it and latches the rate and time origin,
 * and advance pulls samples from the caller's sampler up to the given time, keeping the
 * pre-trigger ones in ring_. A pending force or line event, the forced source bit, or a voltage or
 * current level crossing fires the trigger. Once sampleCount() samples are held, finish packs them
 * into a numbered block for stored(), also queues it for takeCompleted when downloadMode is
 * nonzero, and either re-arms or completes.
 */
#include "sim/Capture.h"

#include "sim/kvsimConstants.h"

#include <algorithm>
#include <cmath>

namespace kvsim {
namespace {
// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12.
void put16(std::vector<std::uint8_t> &b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Rounds, then saturates instead of wrapping: 40000 gives 32767 and -40000 gives -32768.
std::int16_t toInt16(double v) {
  const double r = std::round(v);
  return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}
} // namespace

// The rate is in thousands per second, so 1 s at 4 gives 4000 samples, kept between 1 and
// kMaxCaptureSamples.
int CaptureEngine::sampleCount() const {
  const double n = std::round(settings_.lengthS * settings_.sampleRateK * 1000.0);
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMaxCaptureSamples)));
}

// Samples kept before the trigger: 0.25 s at 4 gives 1000. A negative count, down to -60000,
// starts the capture that many samples after the trigger.
int CaptureEngine::preTriggerSamples() const {
  const double p = std::round(settings_.positionS * settings_.sampleRateK * 1000.0);
  return static_cast<int>(std::clamp(p, -60000.0, static_cast<double>(sampleCount())));
}

// Each time is computed from its index, so integer rounding never accumulates: at rate 4, sample 3
// is 750 us after origin_.
TimeUs CaptureEngine::sampleTime(std::int64_t k) const {
  return origin_ + k * 1000 / activeRate_;
}

void CaptureEngine::reset() {
  settings_ = CaptureSettings{};
  state_ = kCapStopped;
  number_ = 0;
  ring_.clear();
  blocks_.clear();
  completed_.clear();
}

void CaptureEngine::setRunMode(int mode, TimeUs now) {
  settings_.runMode = mode;
  ring_.clear();
  last_.reset();
  triggerIndex_ = -1;
  forcePending_ = eventPending_ = false;
  if (mode == 0) {
    state_ = kCapStopped;
    return;
  }
  state_ = kCapArming;
  activeRate_ = std::max(1, settings_.sampleRateK);
  origin_ = now;
  nextIndex_ = 0;
}

void CaptureEngine::lineEvent(int sourceBit, TimeUs) {
  if (state_ == kCapWaiting && (settings_.source & sourceBit))
    eventPending_ = true;
}

void CaptureEngine::force() {
  if (state_ == kCapArming || state_ == kCapWaiting)
    forcePending_ = true;
}

void CaptureEngine::trigger() {
  state_ = kCapAcquiring;
  triggerIndex_ = nextIndex_ - 1;
  forcePending_ = eventPending_ = false;
  if (preTriggerSamples() < 0)
    ring_.clear();
}

void CaptureEngine::advance(TimeUs now, const Sampler &sampler, bool lowRange) {
  if (!isActive())
    return;
  const int n = sampleCount();
  const int p = preTriggerSamples();
  const std::size_t pre = static_cast<std::size_t>(std::max(p, 0));
  // After a long gap (a stalled host machine, a jump of a test clock) only the
  // samples a trigger could still need are taken.
  const std::int64_t due = (now - origin_) * activeRate_ / 1000 + 1;
  // due counts the indices whose time is not after now: 1000 us past origin_ at rate 4 gives 5. A
  // skip leaves exactly pre+1 samples to take. last_ is dropped so no crossing is tested across
  // the gap, and a waiting capture must refill its ring.
  const std::int64_t backlog = due - nextIndex_;
  if (state_ != kCapAcquiring && backlog > static_cast<std::int64_t>(pre) + 64) {
    nextIndex_ = due - static_cast<std::int64_t>(pre) - 1;
    ring_.clear();
    last_.reset();
    if (state_ == kCapWaiting)
      state_ = kCapArming;
  }
  while (isActive() && sampleTime(nextIndex_) <= now) {
    const CaptureSample s = sampler(sampleTime(nextIndex_));
    ++nextIndex_;
    if (state_ == kCapAcquiring) {
      // With p = -400 and the trigger at index 1000, indices 1001 to 1399 only update last_ and
      // the block starts at 1400.
      if (p < 0 && nextIndex_ - 1 < triggerIndex_ - p) {
        last_ = s;
        continue; // still before the capture that follows the trigger
      }
      ring_.push_back(s);
    } else {
      ring_.push_back(s);
      // A trigger is allowed only once pre samples plus the current one are held, so a force made
      // while arming waits until then.
      if (state_ == kCapArming && ring_.size() >= pre + 1)
        state_ = kCapWaiting;
      if (state_ == kCapWaiting) {
        while (ring_.size() > pre + 1)
          ring_.pop_front();
        bool fire = forcePending_ || eventPending_ || (settings_.source & kTrigForced);
        if (!fire && last_ && (settings_.source & (kTrigVoltage | kTrigCurrent))) {
          auto crossed = [&](double before, double after) {
            return settings_.polarity == 0 ? (before < settings_.level && after >= settings_.level)
                                           : (before > settings_.level && after <= settings_.level);
          };
          const double scale = lowRange ? 1000.0 : 1.0; // current unit of the range
          if ((settings_.source & kTrigVoltage) && crossed(last_->volts, s.volts))
            fire = true;
          // In low range a level of 500 fires on a rise from 0.4 mA (400) to 0.6 mA (600).
          if ((settings_.source & kTrigCurrent) && crossed(last_->milliamps * scale, s.milliamps * scale))
            fire = true;
        }
        if (fire) {
          trigger();
          if (p < 0)
            ring_.clear();
        }
      }
    }
    last_ = s;
    if (state_ == kCapAcquiring && static_cast<int>(ring_.size()) >= n)
      finish(lowRange);
  }
}

void CaptureEngine::finish(bool lowRange) {
  const int n = sampleCount();
  const int p = preTriggerSamples();
  std::vector<std::uint8_t> b;
  b.reserve(16 + 4 * static_cast<std::size_t>(n));
  // 16-byte header: tag, number, rate, sample count, source bits, samples from the trigger on, a
  // reserved word and the range flag; then 4 bytes per sample.
  b.insert(b.end(), {'C', 'A', 'P', '1'});
  number_ = number_ % 255 + 1;
  b.push_back(static_cast<std::uint8_t>(number_));
  b.push_back(static_cast<std::uint8_t>(std::clamp(activeRate_, 0, 255)));
  put16(b, static_cast<unsigned>(n));
  put16(b, static_cast<unsigned>(settings_.source & 0xFFFF));
  // With n = 4000 and p = 1000 this gives 3000; a negative p makes it larger than n.
  const int m = std::clamp(n - p, 0, 65535);
  put16(b, static_cast<unsigned>(m));
  put16(b, 0); // reserved
  put16(b, lowRange ? 1u : 0u);
  for (int k = 0; k < n; ++k) {
    const CaptureSample &s = ring_[static_cast<std::size_t>(k)];
    // Low range stores 1/16 uA, so 1 mA is 16000; normal range stores 1/256 mA. Voltage below is
    // stored in 1/32 V.
    const double current = lowRange ? s.milliamps / 0.0000625 : s.milliamps * 256.0;
    put16(b, static_cast<std::uint16_t>(toInt16(s.volts * 32.0)));
    put16(b, static_cast<std::uint16_t>(toInt16(current)));
  }
  // b is copied into blocks_ here before it is moved into completed_, so this order matters.
  blocks_.emplace_back(number_, b);
  while (static_cast<int>(blocks_.size()) > std::max(1, settings_.bufferCount))
    blocks_.pop_front();
  if (settings_.downloadMode != 0)
    completed_.push_back(std::move(b));
  ring_.clear();
  last_.reset();
  triggerIndex_ = -1;
  if (settings_.runMode == 2) {
    state_ = kCapArming; // normal mode re-arms at once
  } else {
    settings_.runMode = 0;
    state_ = kCapComplete;
  }
}

std::vector<std::vector<std::uint8_t>> CaptureEngine::takeCompleted() {
  std::vector<std::vector<std::uint8_t>> out;
  out.swap(completed_);
  return out;
}

std::optional<std::vector<std::uint8_t>> CaptureEngine::stored(int number) const {
  for (const auto &[num, block] : blocks_)
    if (num == number)
      return block;
  return std::nullopt;
}

} // namespace kvsim
