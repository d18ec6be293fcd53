/*
 * Maps a span choice to its list text, length and time-grid step, and works out a strip's vertical
 * range from the samples the chart's window covers. autoValueRange takes the largest minimum span
 * of the shown quantities, finds their finite extremes, widens too narrow an extent around its
 * middle, adds a margin and rounds both ends out to the axis's major step.
 */
#include "app/trend/TrendRange.h"

#include "app/graphs/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr std::array<TrendSpanInfo, kTrendSpanCount> kSpans{{
    {"Last 1 min", 60.0, 10.0},
    {"Last 10 min", 600.0, 60.0},
    {"Last 1 h", 3600.0, 600.0},
}};

// About this many grid steps over a strip's height.
constexpr double kStepsPerRange = 4.0;
// Room above and below the traces, as a part of their extent.
constexpr double kMargin = 0.05;

} // namespace

const TrendSpanInfo &trendSpan(TrendSpan span) {
  // Clamped so an out-of-range value maps to the nearest entry instead of reading past the table.
  return kSpans[static_cast<std::size_t>(std::clamp(static_cast<int>(span), 0, kTrendSpanCount - 1))];
}

TrendValueRange autoValueRange(const TrendBuffer &buffer, TrendIndexRange range,
                               const std::array<bool, kTrendQuantityCount> &shown) {
  double minimumSpan = 0;
  for (std::size_t q = 0; q < kTrendQuantityCount; ++q) {
    if (shown[q]) {
      minimumSpan = std::max(minimumSpan, trendQuantity(q).minimumSpan);
    }
  }
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (std::size_t i = range.first; i < range.last && i < buffer.size(); ++i) {
    const TrendSample &s = buffer[i];
    for (std::size_t q = 0; q < kTrendQuantityCount; ++q) {
      const double v = s.value[q];
      if (shown[q] && std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  // Still true-infinite bounds mean no shown, finite value was found, so the default range of 0 to
  // 1 is returned.
  if (!(lo <= hi)) {
    return {};
  }
  double extent = hi - lo;
  // Example: a flat 12 V trace with only voltages shown gives a floor of max(1, 0.24) = 1, so 11.5
  // to 12.5, then 11.45 to 12.55 after the margin.
  const double floor = std::max(minimumSpan, 0.02 * std::max(std::fabs(lo), std::fabs(hi)));
  if (extent < floor) {
    const double middle = (lo + hi) / 2.0;
    lo = middle - floor / 2.0;
    hi = middle + floor / 2.0;
    extent = floor;
  }
  lo -= kMargin * extent;
  hi += kMargin * extent;
  const double step = RoundedSteps((hi - lo) / kStepsPerRange).Major;
  // With a zero or non-finite step the ends keep only the margin and are not rounded.
  if (step > 0 && std::isfinite(step)) {
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
  }
  return {lo, hi};
}

} // namespace kv
