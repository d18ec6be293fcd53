// A clock for trend tests: monotonic and wall time move together, only when
// the test advances them.
#pragma once

#include "app/utility/kvClock.h"

#include <cstdint>

namespace kvtest {

class TrendStepClock : public kv::Clock {
public:
  // 2026-12-13 15:27:46.000 UTC.
  static constexpr std::int64_t kStartUnixMs = 1797175666000;

  std::int64_t tickMs() const override { return 5000 + elapsedMs; }
  kv::UtcTime utcNow() const override { return kv::utcFromUnixMs(kStartUnixMs + elapsedMs); }
  void advanceMs(std::int64_t ms) { elapsedMs += ms; }

  std::int64_t elapsedMs = 0;
};

} // namespace kvtest
