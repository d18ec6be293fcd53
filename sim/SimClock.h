#pragma once
// The instrument's own clock. Tests may drive a manual clock; the program uses
// the monotonic system clock.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kvsim {

using TimeUs = std::int64_t; // microseconds on the instrument's time line

inline constexpr TimeUs kNever = INT64_MAX / 4;

class SimClock {
public:
  virtual ~SimClock() = default;
  virtual TimeUs now() const = 0;
  // True when the clock follows real time, so waiting in poll() lets it advance.
  virtual bool isRealTime() const { return true; }
};

class SteadySimClock final : public SimClock {
public:
  SteadySimClock() : origin_(std::chrono::steady_clock::now()) {}
  TimeUs now() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - origin_)
        .count();
  }

private:
  std::chrono::steady_clock::time_point origin_;
};

// Advances only when told to; safe to advance from another thread.
class ManualSimClock final : public SimClock {
public:
  TimeUs now() const override { return now_.load(); }
  bool isRealTime() const override { return false; }
  void advanceMs(double ms) { now_ += static_cast<TimeUs>(ms * 1000.0); }
  void set(TimeUs t) { now_ = t; }

private:
  std::atomic<TimeUs> now_{0};
};

} // namespace kvsim
