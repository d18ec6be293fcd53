// One entry of the trend: the quantities of one refresh in the trend's units,
// or a gap where there were no readings (link lost, or a read failed).
#pragma once

#include "app/trend/TrendQuantity.h"
#include "app/utility/kvClock.h"

#include <array>
#include <cstdint>
#include <limits>

namespace kv {

enum class TrendEntry : std::uint8_t { Reading, LinkLost, ReadFailed };

struct TrendSample {
  // Seconds on the trend's monotonic time line.
  double time = 0;
  // When it was taken, for files.
  UtcTime utc;
  TrendEntry entry = TrendEntry::Reading;
  // NaN where there is no value to show (a gap, an invalid reading, or none yet).
  std::array<double, kTrendQuantityCount> value{};
  // The flag word that came with each value (the voltage word for both
  // voltages, the current word for both currents).
  std::array<std::int32_t, kTrendQuantityCount> flags{};

  bool isGap() const { return entry != TrendEntry::Reading; }
  double at(TrendQuantity q) const { return value[static_cast<std::size_t>(q)]; }
  std::int32_t flagsOf(TrendQuantity q) const { return flags[static_cast<std::size_t>(q)]; }
};

inline constexpr double kTrendNoValue = std::numeric_limits<double>::quiet_NaN();

} // namespace kv
