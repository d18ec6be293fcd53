// What part of the trend the chart shows: the time window (the last minute,
// ten minutes or hour) with the grid step that suits it, and the automatic
// vertical range of a strip over what the window holds.
#pragma once

#include "app/trend/TrendBuffer.h"

#include <array>
#include <string_view>

namespace kv {

enum class TrendSpan : int { OneMinute, TenMinutes, OneHour };

inline constexpr int kTrendSpanCount = 3;

struct TrendSpanInfo {
  std::string_view text; // as the list shows it
  double seconds;
  double gridStep; // seconds between the time axis's grid lines
};

const TrendSpanInfo &trendSpan(TrendSpan span);

struct TrendValueRange {
  double min = 0;
  double max = 1;
  bool operator==(const TrendValueRange &) const = default;
};

// The vertical range of the quantities marked in `shown` over samples `range`
// of `buffer`: their extent with a margin, rounded out to whole steps of the
// axis, so a steady reading sits in the middle rather than on an edge. A flat
// or nearly flat trace gets a span of a few percent of its value, and at least
// the minimum span of the shown quantities' unit; with no values at all the
// range is 0 to 1.
TrendValueRange autoValueRange(const TrendBuffer &buffer, TrendIndexRange range,
                               const std::array<bool, kTrendQuantityCount> &shown);

} // namespace kv
