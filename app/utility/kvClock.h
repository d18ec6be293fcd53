// Time sources behind one small interface, so that time-outs and log time
// stamps can be driven by tests.
#pragma once

#include <cstdint>

namespace kv {

// A broken-down UTC time, 16 bits a field like the platform's system time.
struct UtcTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0; // 0 = Sunday
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  // Monotonic milliseconds, for time-outs.
  virtual std::int64_t tickMs() const = 0;
  // Wall-clock time in UTC, for log entries.
  virtual UtcTime utcNow() const = 0;
};

// steady_clock for ticks and system_clock for UTC.
class SystemClock final : public Clock {
public:
  std::int64_t tickMs() const override;
  UtcTime utcNow() const override;
  // One shared instance for callers that do not inject a clock; it holds no state.
  static const SystemClock &instance();
};

// Splits a count of milliseconds since 1970-01-01 UTC into its fields.
UtcTime utcFromUnixMs(std::int64_t unixMs);

} // namespace kv
